#pragma once

#include <cstdint>

#include "graphics/blend_mode.h"

namespace kvq {

class CImage32;

// The drawing steps the tools' pictures share. They draw with the engine's own fills, so that a
// picture comes out the same on every machine.

// A new picture of the size, transparent, or filled with an opaque colour.
void StartPicture(CImage32& picture, int width, int height, uint32_t colour = 0);

// Fills a rectangle of the size whose top left is at (x, y), turned by angle degrees about that
// corner, blended by the mode.
void FillPlaced(CImage32& picture, uint32_t colour, double x, double y, int width, int height, double angle = 0.0,
                BlendMode mode = kBlendNormal);

// The fills' accelerated sets leave their own alpha bytes behind: every pixel is made opaque again.
void MakeOpaque(CImage32& picture);

}  // namespace kvq
