#pragma once

// The pixels of the one-pixel line, shared by the plain line (which stores
// its colour) and the blended line (which applies a blend mode): end points
// rounded to whole pixels, then a horizontal, vertical or exact diagonal run,
// or one pixel per row (steep) or column (shallow) stepped in 16.16 from the
// first one's centre. Only pixels inside the rect are visited.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "graphics/image32.h"
#include "graphics/int_rect.h"
#include "graphics/lines.h"

namespace kvq::line_walk {

inline bool Within(int64_t v, int64_t low, int64_t high) { return low <= v && v <= high; }

inline int32_t RoundToPixel(double v) { return FloorToInt(v + 0.5); }

// Positions far beyond any picture saturate instead of overflowing.
inline int64_t TruncToInt64(double v) { return int64_t(std::clamp(v, -4.0e18, 4.0e18)); }

// The picture's rect, intersected with the clip rect when there is one.
inline bool DrawableRect(const CImage32& dst, const CIntRect* clip, CIntRect& out) {
  if (!dst.IsValid() || !dst.GetPixels()) return false;
  out = dst.GetRect();
  return clip ? IntersectIntRects(out, out, *clip) : !out.IsEmpty();
}

// Calls plot (x, y) for every pixel of a horizontal or vertical line, both
// ends included, that lies inside the rect.
template <class Plot>
void AxisAlignedRun(const CIntRect& r, int32_t x0, int32_t y0, int32_t x1, int32_t y1, Plot plot) {
  if (y0 == y1) {
    if (!Within(y0, r.top, r.bottom - 1)) return;
    const int32_t from = std::max(std::min(x0, x1), r.left), to = std::min(std::max(x0, x1), r.right - 1);
    for (int32_t x = from; x <= to; ++x) plot(x, y0);
  } else {
    if (!Within(x0, r.left, r.right - 1)) return;
    const int32_t from = std::max(std::min(y0, y1), r.top), to = std::min(std::max(y0, y1), r.bottom - 1);
    for (int32_t y = from; y <= to; ++y) plot(x0, y);
  }
}

// The steps n = 0 .. count - 1 of start + n * dir (dir = +1 or -1) that lie in [low, high].
inline void StepsWithin(int64_t start, int dir, int64_t low, int64_t high, int64_t& first, int64_t& last) {
  const int64_t a = dir > 0 ? low - start : start - high;
  const int64_t b = dir > 0 ? high - start : start - low;
  first = std::max(first, a);
  last = std::min(last, b);
}

// Steep (or, with the axes exchanged, shallow) line: one pixel per row from
// the start's rounded row to the end's, x stepping in 16.16 from the centre
// of the first row.
template <class Plot>
void SteppedLine(double xs, double ys, double xe, double ye, int32_t rowLow, int32_t rowHigh, int32_t colLow,
                 int32_t colHigh, Plot plot) {
  if (ye < ys) {
    std::swap(xs, xe);
    std::swap(ys, ye);
  }
  if (ye - ys < 1) return;
  const int64_t step = TruncToInt((xe - xs) * 65536 / (ye - ys));
  const int32_t first = std::max(RoundToPixel(ys), rowLow), last = std::min(RoundToPixel(ye), rowHigh);
  if (first > last) return;
  int64_t x = TruncToInt64((first - ys + 0.5) * double(step) + std::trunc(xs * 65536) + 0x8000);
  for (int32_t row = first; row <= last; ++row, x += step) {
    const int64_t column = x >> 16;
    if (Within(column, colLow, colHigh)) plot(int32_t(column), row);
  }
}

// Calls plot (x, y) for every pixel of the line between the two points that
// lies inside the rect.
template <class Plot>
void WalkLine(const CIntRect& r, double x0, double y0, double x1, double y1, Plot plot) {
  if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1))) return;
  const int32_t X0 = RoundToPixel(x0), Y0 = RoundToPixel(y0), X1 = RoundToPixel(x1), Y1 = RoundToPixel(y1);
  if (!LineIntersectsRect(X0, Y0, X1, Y1, r)) return;
  if (X0 == X1 || Y0 == Y1) {
    AxisAlignedRun(r, X0, Y0, X1, Y1, plot);
    return;
  }
  const int64_t dx = std::abs(int64_t(X1) - X0), dy = std::abs(int64_t(Y1) - Y0);
  if (dx == dy) {
    const int sx = X1 > X0 ? 1 : -1, sy = Y1 > Y0 ? 1 : -1;
    int64_t first = 0, last = dy;
    StepsWithin(X0, sx, r.left, int64_t(r.right) - 1, first, last);
    StepsWithin(Y0, sy, r.top, int64_t(r.bottom) - 1, first, last);
    for (int64_t n = first; n <= last; ++n) plot(int32_t(X0 + sx * n), int32_t(Y0 + sy * n));
  } else if (dx < dy) {
    SteppedLine(x0, y0, x1, y1, r.top, r.bottom - 1, r.left, r.right - 1, plot);
  } else {
    SteppedLine(y0, x0, y1, x1, r.left, r.right - 1, r.top, r.bottom - 1, [&](int32_t y, int32_t x) { plot(x, y); });
  }
}

}  // namespace kvq::line_walk
