#include "graphics/lines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "graphics/image32.h"
#include "graphics/line_walk.h"

namespace kvq {

namespace {

using namespace line_walk;

// a * b / c truncated toward zero. The products of two coordinate
// differences need more than 64 bits; every quotient used here lies between
// two of the line's own coordinates, so it fits again.
int64_t MulDiv(int64_t a, int64_t b, int64_t c) { return int64_t(static_cast<__int128>(a) * b / c); }

int64_t FloorDiv(__int128 a, int64_t b) {
  const __int128 q = a / b;
  return int64_t((a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q);
}

void Store(CImage32& dst, int32_t x, int32_t y, uint32_t color) { dst.GetRow(y)[x] = color; }

void Mix(CImage32& dst, const CIntRect& r, int64_t x, int64_t y, uint32_t color, int w) {
  if (!Within(x, r.left, r.right - 1) || !Within(y, r.top, r.bottom - 1)) return;
  uint32_t& pixel = dst.GetRow(int32_t(y))[x];
  pixel = MixPixelWeighted(color, w, 255 - w, pixel);
}

// The antialiased steps along the major axis from (major0, minor0): dMajor + 1
// steps, the minor axis following a Bresenham error term. Only the steps
// whose major coordinate lies in [low, high] can touch the rect, so the walk
// starts at the first of them, with the error term it would have there.
template <class Plot>
void AntialiasedSteps(int64_t major0, int64_t minor0, int64_t dMajor, int64_t dMinor, int sMajor, int sMinor,
                      int64_t low, int64_t high, int a, Plot plot) {
  int64_t first = 0, last = dMajor;
  StepsWithin(major0, sMajor, low, high, first, last);
  if (first > last) return;
  // After n steps the minor axis has moved floor ((2 dMinor n + dMajor) / (2 dMajor)) times.
  const int64_t moves = FloorDiv(static_cast<__int128>(2 * dMinor) * first + dMajor, 2 * dMajor);
  int64_t error =
      int64_t(static_cast<__int128>(2 * dMinor) * first - dMajor - static_cast<__int128>(2 * dMajor) * moves);
  int64_t major = major0 + sMajor * first, minor = minor0 + sMinor * moves;
  for (int64_t n = first; n <= last; ++n) {
    const int w = int((error + 2 * dMajor) * a / (2 * dMajor));
    plot(major, minor, w);
    plot(major, minor - sMinor, a - w);
    major += sMajor;
    error += 2 * dMinor;
    if (error >= 0) {
      minor += sMinor;
      error -= 2 * dMajor;
    }
  }
}

}  // namespace

bool LineIntersectsRect(int32_t x0In, int32_t y0In, int32_t x1In, int32_t y1In, const CIntRect& rect) {
  int64_t x0 = x0In, y0 = y0In, x1 = x1In, y1 = y1In;
  const int64_t left = rect.left, top = rect.top, right = int64_t(rect.right) - 1, bottom = int64_t(rect.bottom) - 1;
  // The start point against the columns, then the rows.
  if (x0 < left) {
    if (x1 < left) return false;
    y0 -= MulDiv(x0 - left, y1 - y0, x1 - x0);
    x0 = left;
  }
  if (x0 > right) {
    if (x1 > right) return false;
    y0 -= MulDiv(x0 - right, y1 - y0, x1 - x0);
    x0 = right;
  }
  if (y0 < top) {
    if (y1 < top) return false;
    x0 -= MulDiv(y0 - top, x1 - x0, y1 - y0);
    if (!Within(x0, left, right)) return false;
    y0 = top;
  }
  if (y0 > bottom) {
    if (y1 > bottom) return false;
    x0 -= MulDiv(y0 - bottom, x1 - x0, y1 - y0);
    if (!Within(x0, left, right)) return false;
    y0 = bottom;
  }
  // The end point against the columns, then where the line meets the rows.
  if (x1 < left) {
    y1 -= MulDiv(x1 - left, y0 - y1, x0 - x1);
    x1 = left;
  } else if (x1 > right) {
    y1 -= MulDiv(x1 - right, y0 - y1, x0 - x1);
    x1 = right;
  }
  if (y1 < top) return Within(x1 - MulDiv(x0 - x1, y1 - top, y0 - y1), left, right);
  if (y1 > bottom) return Within(x1 - MulDiv(x0 - x1, y1 - bottom, y0 - y1), left, right);
  return true;
}

void DrawLine(CImage32& dst, double x0, double y0, double x1, double y1, uint32_t color, const CIntRect* clip) {
  CIntRect r;
  if (DrawableRect(dst, clip, r)) WalkLine(r, x0, y0, x1, y1, [&](int32_t x, int32_t y) { Store(dst, x, y, color); });
}

void DrawLineAntialiased(CImage32& dst, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t color,
                         const CIntRect* clip) {
  CIntRect r;
  if (!DrawableRect(dst, clip, r)) return;
  const int a = int(color >> 24);
  if (x0 == x1 || y0 == y1) {
    AxisAlignedRun(r, x0, y0, x1, y1, [&](int32_t x, int32_t y) {
      if (a == 255) {
        Store(dst, x, y, color);
      } else {
        Mix(dst, r, x, y, color, a);
      }
    });
    return;
  }
  if (!LineIntersectsRect(x0, y0, x1, y1, r)) return;
  const int64_t dx = std::abs(int64_t(x1) - x0), dy = std::abs(int64_t(y1) - y0);
  const int sx = x1 > x0 ? 1 : -1, sy = y1 > y0 ? 1 : -1;
  if (dx >= dy) {
    AntialiasedSteps(x0, y0, dx, dy, sx, sy, r.left, int64_t(r.right) - 1, a,
                     [&](int64_t x, int64_t y, int w) { Mix(dst, r, x, y, color, w); });
  } else {
    AntialiasedSteps(y0, x0, dy, dx, sy, sx, r.top, int64_t(r.bottom) - 1, a,
                     [&](int64_t y, int64_t x, int w) { Mix(dst, r, x, y, color, w); });
  }
}

uint32_t MixPixelWeighted(uint32_t color, int w, int v, uint32_t pixel) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int c = int((color >> shift) & 0xFF), d = int((pixel >> shift) & 0xFF);
    out |= (uint32_t((c * w + d * v) >> 8) & 0xFF) << shift;
  }
  return out;
}

}  // namespace kvq
