#pragma once

#include <cstdint>

#include "graphics/int_rect.h"

// Screen-filling warps of a 256 by 256 texture through a 3D mapping (a tube,
// a ground plane under a horizon, a globe). The mapping is computed on a
// coarse grid, one point every 8 pixels, and each 8 by 8 cell is filled by
// stepping the texture position linearly from its top-left point; texture
// positions wrap every 256 texels.
//
// A grid holds 101 by 76 points, enough for 100 by 75 cells (800 by 600
// pixels): cells beyond that are not drawn. Textures smaller than 256 by 256
// draw nothing. Cells are always kept inside the destination, and inside the
// clip rect when one is given.
namespace kvq {

class CImage32;

struct WarpGrid {
  static constexpr int kColumns = 101;
  static constexpr int kRows = 76;
  static constexpr int kPoints = kColumns * kRows;
  static constexpr int kCellSize = 8;

  int32_t u[kPoints];      // texture column, 8.24 fixed point
  int32_t v[kPoints];      // texture row, 8.24 fixed point
  int32_t shade[kPoints];  // 24.8 fixed point, 80 .. 58000
};

// Stores the point (ignored outside the grid): u and v times 2^24 truncated,
// modulo 2^32 (0 when not finite); the shade times 256 held to 80 .. 58000.
void SetWarpGridPoint(WarpGrid& grid, int column, int row, float u, float v, float shade);

// Fills the (width / 8) by (height / 8) cells of the area whose top-left is
// (x, y), each pixel with the texel at its stepped position.
void FillWarpCell(const WarpGrid& grid, CImage32& destination, int32_t x, int32_t y, int32_t width, int32_t height,
                  const CImage32& texture, const CIntRect* clip);
// The same for the pixels whose stepped shade is below the threshold; the
// others keep their values.
void FillWarpCellShaded(const WarpGrid& grid, CImage32& destination, int32_t x, int32_t y, int32_t width,
                        int32_t height, int32_t threshold, const CImage32& texture, const CIntRect* clip);

// Angles in hundredths of a radian, offsets in texels.
void GridWarpTunnel(CImage32& destination, int32_t x, int32_t y, const CImage32& texture, const CIntRect* clip,
                    int32_t width, int32_t height, int32_t angle1, int32_t angle2, int32_t uOffset, int32_t vOffset);
void GridWarpLandscape(CImage32& destination, int32_t x, int32_t y, const CImage32& texture, const CIntRect* clip,
                       int32_t width, int32_t height, int32_t tilt, int32_t turn, int32_t uOffset, int32_t vOffset);
void GridWarpSphere(CImage32& destination, int32_t x, int32_t y, const CImage32& texture, const CIntRect* clip,
                    int32_t width, int32_t height, int32_t tilt, int32_t turn, int32_t uOffset, int32_t vOffset);

}  // namespace kvq
