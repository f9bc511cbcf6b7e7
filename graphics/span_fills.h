#pragma once

#include <cstdint>

#include "foundation/point.h"
#include "graphics/blend_mode.h"
#include "graphics/int_rect.h"

// Free four-cornered shapes drawn straight in destination coordinates (a
// triangle repeats a corner), for the 3D renderer and some draw effects:
// filled with a colour, with colours interpolated between the corners, or
// textured from a picture, nearest or bilinear, shaded or tinted, in any
// blend mode. The six common modes go through their span kernels, the others
// through the mode's operator pixel by pixel.
//
// Corners p0..p3 (in order around the shape) and texture corners t0..t3 (ti
// belongs to pi, in the texture's pixel space) are 16.16 fixed point.
// Pixels whose texel would lie outside the texture are not drawn. Corner
// colours are 0xAARRGGBB. Strengths and opacities are 0 to 255 (255 full,
// 0 nothing); values outside are held to that range. Nothing is drawn into or from a
// picture that is not valid, nor outside the destination and the clip rect.
namespace kvq {

class CImage32;

// Every covered pixel gets the colour's RGB at the colour's alpha.
void FillSpansColor(CImage32& destination, const CIntPoint& p0, const CIntPoint& p1, const CIntPoint& p2,
                    const CIntPoint& p3, const CIntRect* clip, uint32_t color, BlendMode mode);
// The corner colours interpolated; per pixel the strength times the
// interpolated alpha (so never quite full).
void FillSpansColorShaded(CImage32& destination, const CIntPoint& p0, const CIntPoint& p1, const CIntPoint& p2,
                          const CIntPoint& p3, const CIntRect* clip, uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3,
                          int32_t strength, BlendMode mode);

// Nearest texel at the opacity.
void FillSpansTextured(CImage32& destination, const CIntPoint& p0, const CIntPoint& p1, const CIntPoint& p2,
                       const CIntPoint& p3, const CIntRect* clip, const CImage32& texture, const CIntPoint& t0,
                       const CIntPoint& t1, const CIntPoint& t2, const CIntPoint& t3, int32_t opacity, BlendMode mode);
// Nearest texel, its colour and strength multiplied by the interpolated corner colour.
void FillSpansTexturedShaded(CImage32& destination, const CIntPoint& p0, const CIntPoint& p1, const CIntPoint& p2,
                             const CIntPoint& p3, const CIntRect* clip, const CImage32& texture, const CIntPoint& t0,
                             const CIntPoint& t1, const CIntPoint& t2, const CIntPoint& t3, uint32_t c0, uint32_t c1,
                             uint32_t c2, uint32_t c3, int32_t opacity, BlendMode mode);
// Bilinear texel at the opacity; the texture corners run to the texture's edges.
void FillSpansTexturedSmooth(CImage32& destination, const CIntPoint& p0, const CIntPoint& p1, const CIntPoint& p2,
                             const CIntPoint& p3, const CIntRect* clip, const CImage32& texture, const CIntPoint& t0,
                             const CIntPoint& t1, const CIntPoint& t2, const CIntPoint& t3, int32_t opacity,
                             BlendMode mode);
// Nearest texel multiplied by the tint colour, whose alpha acts as the opacity.
void FillSpansTexturedTinted(CImage32& destination, const CIntPoint& p0, const CIntPoint& p1, const CIntPoint& p2,
                             const CIntPoint& p3, const CIntRect* clip, const CImage32& texture, const CIntPoint& t0,
                             const CIntPoint& t1, const CIntPoint& t2, const CIntPoint& t3, uint32_t tint,
                             BlendMode mode);

}  // namespace kvq
