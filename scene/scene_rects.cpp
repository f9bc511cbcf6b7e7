/*
 * Joins, subtracts, maps and clips integer rectangles whose right and bottom edges lie just
 * outside them. The functions keep no state, and empty input is settled before the union or a
 * mapping is computed.
 */
#include "scene/scene_rects.h"

#include <algorithm>

#include "graphics/draw_transform.h"

namespace kvq {

void RectUnion(CIntRect& out, const CIntRect& a, const CIntRect& b) {
  if (a.IsEmpty()) {
    out = b.IsEmpty() ? CIntRect{} : b;
    return;
  }
  if (b.IsEmpty()) {
    out = a;
    return;
  }
  // The new value is complete before it is assigned, which lets out be a or b.
  out = {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

void SubtractRect(const CIntRect& r, const CIntRect& s, std::vector<CIntRect>& out) {
  // Rectangles that only touch do not overlap, so r passes through whole.
  if (!(r.left < s.right && r.top < s.bottom && s.left < r.right && s.top < r.bottom)) {
    out.push_back(r);
    return;
  }
  const int32_t top = std::max(r.top, s.top);
  const int32_t bottom = std::min(r.bottom, s.bottom);
  // Below and above take the full width, left and right only the shared rows, so no pieces
  // overlap. (0, 0, 10, 10) minus (3, 2, 6, 5) gives (0, 5, 10, 10), (0, 0, 10, 2), (0, 2, 3, 5)
  // and (6, 2, 10, 5).
  if (s.bottom < r.bottom) out.push_back({r.left, s.bottom, r.right, r.bottom});
  if (r.top < s.top && s.top <= r.bottom) out.push_back({r.left, r.top, r.right, s.top});
  if (r.left < s.left && s.left <= r.right) out.push_back({r.left, top, s.left, bottom});
  if (r.left <= s.right && s.right < r.right) out.push_back({s.right, top, r.right, bottom});
}

CIntRect MapRectOutward(const CIntRect& rect, const CDrawTransform& transform) {
  if (rect.IsEmpty()) return {};
  CIntRect mapped = rect;
  transform.TransformRectOutward(mapped);
  return mapped;
}

CIntRect MapRectPainted(const CIntRect& rect, const CDrawTransform& transform) {
  if (rect.IsEmpty()) return {};
  CIntRect mapped = rect;
  transform.TransformRect(mapped);
  return mapped;
}

CIntRect ClipRect(const CIntRect& rect, const CIntRect* clip) {
  if (!clip) return rect;
  CIntRect out;
  IntersectIntRects(out, rect, *clip);
  return out;
}

}  // namespace kvq
