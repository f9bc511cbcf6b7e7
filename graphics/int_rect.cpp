/*
 * Moves, grows and intersects rectangles with exclusive right and bottom edges, and rounds
 * rectangles of doubles to whole pixels, with each such conversion ending in TruncToInt.
 */
#include "graphics/int_rect.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kvq {

void CIntRect::Offset(int32_t dx, int32_t dy) {
  left += dx;
  right += dx;
  top += dy;
  bottom += dy;
}

void CIntRect::Inflate(int32_t dx, int32_t dy) {
  left -= dx;
  right += dx;
  top -= dy;
  bottom += dy;
}

bool IntersectIntRects(CIntRect& out, const CIntRect& a, const CIntRect& b) {
  // The strict comparisons treat rectangles that only share an edge as apart: 0 to 4 and 4 to 8
  // have no pixel in common.
  if (a.IsEmpty() || b.IsEmpty() || !(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)) {
    out = CIntRect{};
    return false;
  }
  out = CIntRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
  return true;
}

bool CDoubleRect::Intersect(const CDoubleRect& other) {
  left = std::max(left, other.left);
  top = std::max(top, other.top);
  right = std::min(right, other.right);
  bottom = std::min(bottom, other.bottom);
  return !IsEmpty();
}

void CDoubleRect::Offset(double dx, double dy) {
  left += dx;
  right += dx;
  top += dy;
  bottom += dy;
}

// Covers each pixel the area touches: -0.5 to 2.25 becomes -1 to 3, where ToIntRect gives -1 to 2.
CIntRect CDoubleRect::ToIntRectOutward() const {
  return CIntRect{FloorToInt(left), FloorToInt(top), CeilToInt(right), CeilToInt(bottom)};
}

CIntRect CDoubleRect::ToIntRect() const {
  return CIntRect{FloorToInt(left), FloorToInt(top), FloorToInt(right), FloorToInt(bottom)};
}

CDoubleRect ToDoubleRect(const CIntRect& r) {
  return CDoubleRect{double(r.left), double(r.top), double(r.right), double(r.bottom)};
}

int32_t TruncToInt(double v) {
  constexpr double kMin = std::numeric_limits<int32_t>::min();
  constexpr double kMax = std::numeric_limits<int32_t>::max();
  // Tested first because clamp would pass a NaN through, and casting NaN or an out-of-range double
  // to an integer is undefined.
  if (std::isnan(v)) return 0;
  return static_cast<int32_t>(std::clamp(v, kMin, kMax));
}

int32_t FloorToInt(double v) { return TruncToInt(std::floor(v)); }

int32_t CeilToInt(double v) { return TruncToInt(std::ceil(v)); }

}  // namespace kvq
