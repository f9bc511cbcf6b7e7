#include "graphics/grid_warp.h"

#include <algorithm>
#include <cmath>

#include "graphics/image32.h"
#include "graphics/texel_runs.h"

namespace kvq {

namespace {

using u32 = uint32_t;

constexpr int32_t kTextureSide = 256;
constexpr int kMaxCellColumns = WarpGrid::kColumns - 1;
constexpr int kMaxCellRows = WarpGrid::kRows - 1;
constexpr float kMinShade = 80.0f;
constexpr float kMaxShade = 58000.0f;
constexpr int32_t kLandscapeThreshold = 20000;  // 78.125 before the 256 scaling

using texel_runs::Drawable;

// A real times 2^24, truncated and taken modulo 2^32; 0 when not finite.
int32_t ToFixed824(float value) {
  const double scaled = std::trunc(double(value) * 16777216.0);
  if (!std::isfinite(scaled)) return 0;
  double wrapped = std::fmod(scaled, 4294967296.0);
  if (wrapped < 0) wrapped += 4294967296.0;
  return int32_t(u32(wrapped));
}

// Arithmetic shift right by 3 of the 32-bit difference of two grid values.
int32_t CellStep(int32_t to, int32_t from) { return int32_t(u32(to) - u32(from)) >> 3; }

// start + n * step in 32-bit arithmetic that wraps like the grid's values.
u32 Stepped(int32_t start, int32_t step, int64_t n) { return u32(start) + u32(step) * u32(n); }

// The texture position, and for the shaded fill the shade, of one cell: its
// top-left point and the steps per column and per row.
struct CellMap {
  int32_t u, v, s;
  int32_t dUx, dVx, dSx;
  int32_t dUy, dVy, dSy;
};

CellMap MapCell(const WarpGrid& grid, int i, int j) {
  const int p = j * WarpGrid::kColumns + i, right = p + 1, below = p + WarpGrid::kColumns;
  return {grid.u[p],
          grid.v[p],
          grid.shade[p],
          CellStep(grid.u[right], grid.u[p]),
          CellStep(grid.v[right], grid.v[p]),
          CellStep(grid.shade[right], grid.shade[p]),
          CellStep(grid.u[below], grid.u[p]),
          CellStep(grid.v[below], grid.v[p]),
          CellStep(grid.shade[below], grid.shade[p])};
}

// Fills the part (l, t) .. (r, b) of the cell whose corner is (cx, cy), each
// position starting at the first visible pixel so that a partial redraw
// matches a full one.
template <bool Shaded>
void FillCellPart(const CellMap& m, CImage32& dst, int64_t cx, int64_t cy, int32_t l, int32_t t, int32_t r, int32_t b,
                  int32_t threshold, const CImage32& texture) {
  const u32* texels = texture.GetPixels();
  const int32_t texWidth = texture.GetWidth();
  for (int32_t row = t; row < b; ++row) {
    const int64_t down = row - cy, across = l - cx;
    u32 u = Stepped(m.u, m.dUy, down) + Stepped(0, m.dUx, across);
    u32 v = Stepped(m.v, m.dVy, down) + Stepped(0, m.dVx, across);
    u32 s = Stepped(m.s, m.dSy, down) + Stepped(0, m.dSx, across);
    u32* out = dst.GetRow(row);
    for (int32_t column = l; column < r; ++column) {
      if (!Shaded || int32_t(s) < threshold) out[column] = texels[int64_t(v >> 24) * texWidth + (u >> 24)];
      u += u32(m.dUx);
      v += u32(m.dVx);
      s += u32(m.dSx);
    }
  }
}

template <bool Shaded>
void FillCells(const WarpGrid& grid, CImage32& dst, int32_t x, int32_t y, int32_t width, int32_t height,
               int32_t threshold, const CImage32& texture, const CIntRect* clip) {
  if (!Drawable(dst) || !Drawable(texture)) return;
  if (texture.GetWidth() < kTextureSide || texture.GetHeight() < kTextureSide) return;
  const int columns = std::min(width / WarpGrid::kCellSize, kMaxCellColumns);
  const int rows = std::min(height / WarpGrid::kCellSize, kMaxCellRows);
  CIntRect bounds = dst.GetRect();
  if (columns <= 0 || rows <= 0 || (clip && !IntersectIntRects(bounds, bounds, *clip))) return;
  for (int j = 0; j < rows; ++j) {
    const int64_t cy = int64_t{y} + j * WarpGrid::kCellSize;
    const int64_t t = std::max<int64_t>(cy, bounds.top), b = std::min<int64_t>(cy + WarpGrid::kCellSize, bounds.bottom);
    if (b <= t) continue;
    for (int i = 0; i < columns; ++i) {
      const int64_t cx = int64_t{x} + i * WarpGrid::kCellSize;
      const int64_t l = std::max<int64_t>(cx, bounds.left),
                    r = std::min<int64_t>(cx + WarpGrid::kCellSize, bounds.right);
      if (r <= l) continue;
      // Inside the bounds, so the edges fit in 32 bits.
      FillCellPart<Shaded>(MapCell(grid, i, j), dst, cx, cy, int32_t(l), int32_t(t), int32_t(r), int32_t(b), threshold,
                           texture);
    }
  }
}

// One grid point's texture position and shade from its destination point
// (X, Y), relative to the middle of the area.
struct WarpPoint {
  float u, v, shade;
};

// Fills every grid point of an area of the given size from fn (X, Y).
template <class PointFn>
void BuildGrid(WarpGrid& grid, int32_t width, int32_t height, PointFn fn) {
  const int32_t x0 = -((width / WarpGrid::kCellSize) / 2), y0 = -((height / WarpGrid::kCellSize) / 2);
  for (int j = 0; j < WarpGrid::kRows; ++j) {
    for (int i = 0; i < WarpGrid::kColumns; ++i) {
      const WarpPoint p = fn(float((x0 + i) * WarpGrid::kCellSize), float((y0 + j) * WarpGrid::kCellSize));
      SetWarpGridPoint(grid, i, j, p.u, p.v, p.shade);
    }
  }
}

}  // namespace

void SetWarpGridPoint(WarpGrid& grid, int column, int row, float u, float v, float shade) {
  if (column < 0 || column >= WarpGrid::kColumns || row < 0 || row >= WarpGrid::kRows) return;
  const int p = row * WarpGrid::kColumns + column;
  grid.u[p] = ToFixed824(u);
  grid.v[p] = ToFixed824(v);
  // Written so that a shade that is not a number is never drawn, like an infinite one.
  const float scaled = shade * 256.0f;
  grid.shade[p] = int32_t(scaled <= kMinShade ? kMinShade : (scaled < kMaxShade ? scaled : kMaxShade));
}

void FillWarpCell(const WarpGrid& grid, CImage32& destination, int32_t x, int32_t y, int32_t width, int32_t height,
                  const CImage32& texture, const CIntRect* clip) {
  FillCells<false>(grid, destination, x, y, width, height, 0, texture, clip);
}

void FillWarpCellShaded(const WarpGrid& grid, CImage32& destination, int32_t x, int32_t y, int32_t width,
                        int32_t height, int32_t threshold, const CImage32& texture, const CIntRect* clip) {
  FillCells<true>(grid, destination, x, y, width, height, threshold, texture, clip);
}

void GridWarpTunnel(CImage32& destination, int32_t x, int32_t y, const CImage32& texture, const CIntRect* clip,
                    int32_t width, int32_t height, int32_t angle1, int32_t angle2, int32_t uOffset, int32_t vOffset) {
  const float c1 = std::cos(float(angle1) * 0.01f), s1 = std::sin(float(angle1) * 0.01f);
  const float c2 = std::cos(float(angle2) * 0.01f), s2 = std::sin(float(angle2) * 0.01f);
  WarpGrid grid;
  BuildGrid(grid, width, height, [&](float X, float Y) {
    const float t = 300.0f * c1 - Y * s1;
    const float a = s2 * t + c2 * X;
    const float b = c1 * Y + 300.0f * s1;
    const float z = (c2 * t - s2 * X) * 1000.0f;
    const float q = z / std::sqrt(a * a + b * b);
    // The angle around the tube, 256 units per turn.
    float g;
    if (a != 0.0f) {
      g = std::atan(b / a) * 40.74366543152521f;
      if (a < 0.0f) g += 128.0f;
    } else {
      g = b > 0.0f ? 64.0f : -64.0f;
    }
    return WarpPoint{g * 4.0f + float(uOffset), q * 0.04f + float(vOffset), q * q * 0.000002f};
  });
  FillWarpCell(grid, destination, x, y, width, height, texture, clip);
}

void GridWarpLandscape(CImage32& destination, int32_t x, int32_t y, const CImage32& texture, const CIntRect* clip,
                       int32_t width, int32_t height, int32_t tilt, int32_t turn, int32_t uOffset, int32_t vOffset) {
  const float p = std::sin(float(tilt) * 0.02f) * 0.5f, r = std::sin(float(turn) * 0.0071f) * 0.5f;
  const float c1 = std::cos(p), s1 = std::sin(p), c2 = std::cos(r), s2 = std::sin(r);
  WarpGrid grid;
  BuildGrid(grid, width, height, [&](float X, float Y) {
    const float f = c1 * X + s1 * 300.0f;
    const float d = c2 * Y - s2 * f;
    if (d <= 0.0f) return WarpPoint{0.0f, 0.0f, 2147483648.0f};  // at or above the horizon
    const float k = 1.0f / d;
    const float gx = (c2 * f + s2 * Y) * k * 600.0f, gy = (c1 * 300.0f - s1 * X) * k * 600.0f;
    return WarpPoint{gx * 0.1f + float(uOffset), gy * 0.1f + float(vOffset), (gx * gx + gy * gy) * 0.000002f};
  });
  FillWarpCellShaded(grid, destination, x, y, width, height, kLandscapeThreshold, texture, clip);
}

void GridWarpSphere(CImage32& destination, int32_t x, int32_t y, const CImage32& texture, const CIntRect* clip,
                    int32_t width, int32_t height, int32_t tilt, int32_t turn, int32_t uOffset, int32_t vOffset) {
  const float p = std::sin(float(tilt) * 0.02f), r = float(turn) * 0.0012f;
  const float cA = std::cos(p), sA = std::sin(p), c2 = std::cos(r), s2 = std::sin(r);
  WarpGrid grid;
  BuildGrid(grid, width, height, [&](float X, float Y) {
    const float t = 300.0f * cA - Y * sA;
    const float mx = t * s2 + X * c2, mz = t * c2 - X * s2, my = Y * cA + 300.0f * sA;
    const float n = 1.0f / std::sqrt(mz * mz + my * my + mx * mx);
    const float gx = mx * n * 10000.0f, gz = mz * n * 10000.0f;
    return WarpPoint{gx * 0.02f + float(uOffset), gz * 0.02f + float(vOffset), (gz * gz + gx * gx) * 0.0000002f};
  });
  FillWarpCell(grid, destination, x, y, width, height, texture, clip);
}

}  // namespace kvq
