#pragma once

#include <cstdint>

#include "graphics/blend_mode.h"
#include "graphics/int_rect.h"
#include "graphics/span_table.h"

// The calls through which almost everything is drawn: a source picture placed
// into a destination through a CDrawTransform in one of the blend modes. Each
// call classifies the transform (translation, stretch or any other affine
// mapping) and hands the whole drawing to exactly one kernel: the fast
// kernels of Normal, Add, Sub, Multiply, Screen and Overlay, or a generic
// loop that calls the mode's operator per pixel.
//
// Nothing is reported: an invisible transform, an invalid picture, a zero
// size, an opacity that truncates to 0 or a clip that leaves nothing draws
// nothing. Only a mode number outside 1 to 28 is an internal error.
// Main thread only.
namespace kvq {

class CBlendOp;
class CDrawTransform;
class CImage32;

// The source rect (or the whole source) with its top-left corner at the
// transform's origin; a null clip is the whole destination. Flips mirror the
// source rect within itself. The tint (0xAARRGGBB) multiplies the source when
// its alpha byte is not 0 and its colour is not white; 0xFFFFFFFF is no tint.
void DrawImageBlended(CImage32& destination, const CImage32& source, const CDrawTransform& transform,
                      const CIntRect* sourceRect, const CIntRect* clip, BlendMode mode, bool smooth, bool flipX,
                      bool flipY, uint32_t tint);

// The workers of DrawImageBlended, one per direct mode (nearest pixel), the
// bilinear Normal, and the generic loops over an operator.
void DrawImageNormal(CImage32& destination, const CImage32& source, const CDrawTransform& transform,
                     const CIntRect* sourceRect, const CIntRect* clip, bool flipX, bool flipY);
void DrawImageAdd(CImage32& destination, const CImage32& source, const CDrawTransform& transform,
                  const CIntRect* sourceRect, const CIntRect* clip, bool flipX, bool flipY);
void DrawImageSub(CImage32& destination, const CImage32& source, const CDrawTransform& transform,
                  const CIntRect* sourceRect, const CIntRect* clip, bool flipX, bool flipY);
void DrawImageMultiply(CImage32& destination, const CImage32& source, const CDrawTransform& transform,
                       const CIntRect* sourceRect, const CIntRect* clip, bool flipX, bool flipY);
void DrawImageScreen(CImage32& destination, const CImage32& source, const CDrawTransform& transform,
                     const CIntRect* sourceRect, const CIntRect* clip, bool flipX, bool flipY);
void DrawImageOverlay(CImage32& destination, const CImage32& source, const CDrawTransform& transform,
                      const CIntRect* sourceRect, const CIntRect* clip, bool flipX, bool flipY);
void DrawImageNormalSmooth(CImage32& destination, const CImage32& source, const CDrawTransform& transform,
                           const CIntRect* sourceRect, const CIntRect* clip, bool flipX, bool flipY);
void DrawImageGeneric(const CBlendOp& op, CImage32& destination, const CImage32& source,
                      const CDrawTransform& transform, const CIntRect* sourceRect, const CIntRect* clip, bool flipX,
                      bool flipY);
void DrawImageGenericSmooth(const CBlendOp& op, CImage32& destination, const CImage32& source,
                            const CDrawTransform& transform, const CIntRect* sourceRect, const CIntRect* clip,
                            bool flipX, bool flipY);

// The drawing opacity as an integer: the integer part of opacity x 255, at
// most 255; 0 (or below) draws nothing.
int DrawingOpacity(double opacity);

// The setups of the three kinds of drawing; false means nothing to draw.
// The source size is the source rect's, or the whole picture's.
//
// The rect (0, 0, w, h) mapped and rounded edge by edge; its top-left is the
// destination position.
bool TranslationSetup(const CImage32& source, const CDrawTransform& transform, const CIntRect* sourceRect,
                      CIntRect& outDestination, int& outOpacity);
// The same area mapped but not rounded.
bool StretchAreaSetup(const CImage32& source, const CDrawTransform& transform, const CIntRect* sourceRect,
                      CDoubleRect& outArea, int& outOpacity);
// Four 16.16 destination corners of the source rect mapped, in order around
// it from its top-left, and the texture corner of each. Nearest texels take
// the texture rect's right and bottom edges one unit inside; the bilinear
// setup takes them on the edges.
bool AffineSetup(const CImage32& source, const CDrawTransform& transform, const CIntRect* sourceRect, bool flipX,
                 bool flipY, FixedQuad& outCorners, FixedQuad& outTexture, int& outOpacity);
bool SmoothAffineSetup(const CImage32& source, const CDrawTransform& transform, const CIntRect* sourceRect, bool flipX,
                       bool flipY, FixedQuad& outCorners, FixedQuad& outTexture, int& outOpacity);

}  // namespace kvq
