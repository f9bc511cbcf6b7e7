/*
 * Draws a node tree into an off-screen picture and shrinks it in three smooth steps, each reading
 * the result of the one before, so their order is fixed. The caller's picture is created anew at
 * the requested size.
 */
#include "game/screens/play_thumbnail.h"

#include "graphics/blit_kernels.h"
#include "graphics/image32.h"
#include "scene/node_base.h"

namespace kvq {

void MakeThumbnail(CNodeBase& node, CImage32& picture, int32_t width, int32_t height) {
  picture.Create(width, height);
  CImage32 full;
  CImage32 half;
  CImage32 quarter;
  full.CreateFilled(800, 600, 0x00FFFFFFu);
  half.CreateFilled(400, 300, 0x00FFFFFFu);
  quarter.CreateFilled(200, 150, 0x00FFFFFFu);
  node.Draw(full, CDrawTransform(), nullptr);
  node.ClearRedrawRects();
  StretchImageSmooth(half, nullptr, full, nullptr, nullptr);
  StretchImageSmooth(quarter, nullptr, half, nullptr, nullptr);
  StretchImageSmooth(picture, nullptr, quarter, nullptr, nullptr);
}

}  // namespace kvq
