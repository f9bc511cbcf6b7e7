#pragma once

#include <cstdint>

#include "graphics/blend_mode.h"
#include "graphics/int_rect.h"

// Colour fills of a transformed rectangle: the rectangle (0, 0, width,
// height) mapped by the transform is filled with the colour (0xAARRGGBB) in a
// blend mode, at the strength of the colour's alpha times the transform's
// opacity. Rotated and sheared rectangles go through the span fills, all
// others through the rectangle fills (rounded edge by edge). Nothing is
// reported: an invisible transform, a size or strength of 0 or an empty clip
// fills nothing; a mode number outside 1 to 28 is an internal error.
namespace kvq {

class CBlendOp;
class CDrawTransform;
class CImage32;

void FillBlended(CImage32& destination, uint32_t color, const CDrawTransform& transform, int32_t width, int32_t height,
                 const CIntRect* clip, BlendMode mode);

void FillBlendedNormal(CImage32& destination, uint32_t color, const CDrawTransform& transform, int32_t width,
                       int32_t height, const CIntRect* clip);
void FillBlendedAdd(CImage32& destination, uint32_t color, const CDrawTransform& transform, int32_t width,
                    int32_t height, const CIntRect* clip);
void FillBlendedSub(CImage32& destination, uint32_t color, const CDrawTransform& transform, int32_t width,
                    int32_t height, const CIntRect* clip);
void FillBlendedMultiply(CImage32& destination, uint32_t color, const CDrawTransform& transform, int32_t width,
                         int32_t height, const CIntRect* clip);
void FillBlendedScreen(CImage32& destination, uint32_t color, const CDrawTransform& transform, int32_t width,
                       int32_t height, const CIntRect* clip);
void FillBlendedOverlay(CImage32& destination, uint32_t color, const CDrawTransform& transform, int32_t width,
                        int32_t height, const CIntRect* clip);
void FillBlendedGeneric(const CBlendOp& op, CImage32& destination, uint32_t color, const CDrawTransform& transform,
                        int32_t width, int32_t height, const CIntRect* clip);

// The strength of a fill: the integer part of the colour's alpha times the
// opacity, at most 255; 0 (or below) fills nothing.
int FillStrength(uint32_t color, double opacity);

}  // namespace kvq
