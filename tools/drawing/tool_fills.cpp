/*
 * Starts pictures, blends rectangles into them and sets their alpha bytes; a drawing begins with
 * StartPicture, goes on with fills and, where it must be opaque, ends with MakeOpaque.
 */
#include "tools/drawing/tool_fills.h"

#include <span>

#include "graphics/draw_transform.h"
#include "graphics/fill_blended.h"
#include "graphics/image32.h"

namespace kvq {

void StartPicture(CImage32& picture, int width, int height, uint32_t colour) {
  picture.CreateFilled(width, height, colour);
  // A top byte of 0xFF alone counts as opaque: 0xFFE8ECF6 clears the alpha flag, 0 sets it.
  picture.SetHasAlpha((colour >> 24) != 0xFF);
}

void FillPlaced(CImage32& picture, uint32_t colour, double x, double y, int width, int height, double angle,
                BlendMode mode) {
  CTransformParams place(x, y, 1.0, 1.0, 1.0, angle);
  FillBlended(picture, colour, place.GetDrawTransform(), width, height, nullptr, mode);
}

// Changes the alpha bytes and leaves the picture's alpha flag as it was.
void MakeOpaque(CImage32& picture) {
  for (int y = 0; y < picture.GetHeight(); ++y) {
    for (uint32_t& pixel : std::span(picture.GetRow(y), static_cast<size_t>(picture.GetWidth()))) {
      pixel |= 0xFF000000u;
    }
  }
}

}  // namespace kvq
