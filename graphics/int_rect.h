#pragma once

#include <cstdint>

// Rectangles of pixels. Right and bottom are exclusive; a rectangle is empty
// when right <= left or bottom <= top.
namespace kvq {

struct CIntRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool Contains(int32_t x, int32_t y) const { return left <= x && x < right && top <= y && y < bottom; }
  // True when every pixel of inner lies inside (an empty inner included).
  bool Contains(const CIntRect& inner) const {
    return inner.IsEmpty() || (left <= inner.left && top <= inner.top && inner.right <= right && inner.bottom <= bottom);
  }
  void Offset(int32_t dx, int32_t dy);
  // Negative amounts shrink.
  void Inflate(int32_t dx, int32_t dy);

  bool operator==(const CIntRect&) const = default;
};

// Writes the intersection of two non-empty overlapping rectangles to out and
// returns true; otherwise zeroes out. Out may alias a or b.
bool IntersectIntRects(CIntRect& out, const CIntRect& a, const CIntRect& b);

// Areas of the transformed drawing paths before they are rounded to pixels.
struct CDoubleRect {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;

  void Clear() { *this = CDoubleRect{}; }
  // Written as "not (non-empty)" so that a rectangle with a NaN edge is empty.
  bool IsEmpty() const { return !(top < bottom && left < right); }
  // Always stores the (possibly inverted) intersection; true when it is not empty.
  bool Intersect(const CDoubleRect& other);
  void Offset(double dx, double dy);
  // floor of left and top, ceil of right and bottom, saturated to the i32 range.
  CIntRect ToIntRectOutward() const;
  // Every edge floored, saturated to the i32 range.
  CIntRect ToIntRect() const;

  bool operator==(const CDoubleRect&) const = default;
};

CDoubleRect ToDoubleRect(const CIntRect& r);

// Conversions of doubles to i32 that never overflow: NaN gives 0, values
// beyond the range give its ends. TruncToInt rounds toward zero.
int32_t TruncToInt(double v);
int32_t FloorToInt(double v);
int32_t CeilToInt(double v);

}  // namespace kvq
