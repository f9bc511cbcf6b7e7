/*
 * Functions that draw one picture into another, one for each blend mode and opacity case, so the
 * caller picks both by choosing the function. Control then goes to the matching small type in
 * blit_pixel_ops.h, which computes one pixel or a group of lanes, and translation and stretch
 * share those types. The functions return nothing, so a caller cannot tell from the call whether
 * anything was drawn. Results can differ slightly between the plain and vector sets, because their
 * formulas round differently.
 */
#pragma once

#include <cstdint>

#include "graphics/int_rect.h"

// The translation and stretch kernels of the six blend modes with direct
// arithmetic, and the bilinear stretch kernels of Normal. Each draws a
// rectangle of the source (the source rect, or the whole source) into the
// destination, clipped to the destination and the clip rect:
//   Blit...:    with the rect's top-left pixel at (x, y);
//   Stretch...: scaled onto the destination area (or the whole destination),
//               nearest pixel or, for the Smooth kernels, bilinear.
// Kernels without alpha in their name take every source pixel as opaque;
// Half is opacity 128; the Opacity kernels take an opacity of 0 to 254.
// The result set (plain, MMX, SSE) is chosen on every call from the switches
// IsUseMMX and IsUseSSE and the processor (kernel_path.h). Nothing is drawn
// from or into a picture that is not valid.
namespace kvq {

// A forward declaration is enough, since pictures are only passed by reference here.
class CImage32;

// Normal
void BlitCopy(CImage32& dst, int32_t x, int32_t y, const CImage32& src, const CIntRect* srcRect, const CIntRect* clip);
// The plain set computes (s + d) >> 1, but the MMX set halves each side first: two channels of 255
// give 255 in plain and 127 + 127 = 254 in MMX.
void BlitNormalHalf(CImage32& dst, int32_t x, int32_t y, const CImage32& src, const CIntRect* srcRect,
                    const CIntRect* clip);
// Each channel becomes (s * o + d * (256 - o)) >> 8. Weight 255 would still not copy the source
// (255 over 0 gives 254), so full opacity belongs to BlitCopy.
void BlitNormalOpacity(CImage32& dst, int32_t x, int32_t y, const CImage32& src, const CIntRect* srcRect,
                       int32_t opacity, const CIntRect* clip);
// Alpha 255 copies the whole source pixel and alpha 0 leaves the destination pixel alone. In
// between, the plain set mixes the colours and writes alpha byte 0: 200 over 100 at alpha 128
// gives 150.
void BlitNormalAlpha(CImage32& dst, int32_t x, int32_t y, const CImage32& src, const CIntRect* srcRect,
                     const CIntRect* clip);
// The plain weight is ((alpha + 1) * o) >> 8, so alpha 255 gives exactly o. The MMX set uses
// (alpha * o) >> 8, which turns opacity 200 into 199.
void BlitNormalAlphaOpacity(CImage32& dst, int32_t x, int32_t y, const CImage32& src, const CIntRect* srcRect,
                            int32_t opacity, const CIntRect* clip);
void StretchImage(CImage32& dst, const CDoubleRect* dstArea, const CImage32& src, const CIntRect* srcRect,
                  const CIntRect* clip);
// The stretches have no Half form; opacity 128 gives the same plain result here, as (s * 128 + d *
// 128) >> 8 equals (s + d) >> 1.
void StretchNormalOpacity(CImage32& dst, const CDoubleRect* dstArea, const CImage32& src, const CIntRect* srcRect,
                          int32_t opacity, const CIntRect* clip);
void StretchNormalAlpha(CImage32& dst, const CDoubleRect* dstArea, const CImage32& src, const CIntRect* srcRect,
                        const CIntRect* clip);
void StretchNormalAlphaOpacity(CImage32& dst, const CDoubleRect* dstArea, const CImage32& src, const CIntRect* srcRect,
                               int32_t opacity, const CIntRect* clip);

// Add
void BlitAdd(CImage32& dst, int32_t x, int32_t y, const CImage32& src, const CIntRect* srcRect, const CIntRect* clip);
// The source is halved before the saturating add: 101 onto 200 gives 250, and 255 onto 200 stops
// at 255. The plain set keeps the destination's alpha.
void BlitAddHalf(CImage32& dst, int32_t x, int32_t y, const CImage32& src, const CIntRect* srcRect,
                 const CIntRect* clip);
void BlitAddOpacity(CImage32& dst, int32_t x, int32_t y, const CImage32& src, const CIntRect* srcRect, int32_t opacity,
                    const CIntRect* clip);
// Plain alpha 255 adds the source unscaled, while MMX scales it too, so 255 adds only 254. MMX
// also adds (alpha * alpha) >> 8 to the destination's alpha.
void BlitAddAlpha(CImage32& dst, int32_t x, int32_t y, const CImage32& src, const CIntRect* srcRect,
                  const CIntRect* clip);
// With opacity at most 254 the combined strength stays below 255, so the source is always scaled.
// Strength 0 leaves the pixel untouched.
void BlitAddAlphaOpacity(CImage32& dst, int32_t x, int32_t y, const CImage32& src, const CIntRect* srcRect,
                         int32_t opacity, const CIntRect* clip);
void StretchAdd(CImage32& dst, const CDoubleRect* dstArea, const CImage32& src, const CIntRect* srcRect,
                const CIntRect* clip);
void StretchAddOpacity(CImage32& dst, const CDoubleRect* dstArea, const CImage32& src, const CIntRect* srcRect,
                       int32_t opacity, const CIntRect* clip);
void StretchAddAlpha(CImage32& dst, const CDoubleRect* dstArea, const CImage32& src, const CIntRect* srcRect,
                     const CIntRect* clip);
void StretchAddAlphaOpacity(CImage32& dst, const CDoubleRect* dstArea, const CImage32& src, const CIntRect* srcRect,
                            int32_t opacity, const CIntRect* clip);

// Sub
void BlitSub(CImage32& dst, int32_t x, int32_t y, const CImage32& src, const CIntRect* srcRect, const CIntRect* clip);
void BlitSubHalf(CImage32& dst, int32_t x, int32_t y, const CImage32& src, const CIntRect* srcRect,
                 const CIntRect* clip);
// The scaled source is taken from the destination, never the reverse, and stops at 0: source 200
// at opacity 64 takes 50, so 80 becomes 30.
void BlitSubOpacity(CImage32& dst, int32_t x, int32_t y, const CImage32& src, const CIntRect* srcRect, int32_t opacity,
                    const CIntRect* clip);
void BlitSubAlpha(CImage32& dst, int32_t x, int32_t y, const CImage32& src, const CIntRect* srcRect,
                  const CIntRect* clip);
void BlitSubAlphaOpacity(CImage32& dst, int32_t x, int32_t y, const CImage32& src, const CIntRect* srcRect,
                         int32_t opacity, const CIntRect* clip);
void StretchSub(CImage32& dst, const CDoubleRect* dstArea, const CImage32& src, const CIntRect* srcRect,
                const CIntRect* clip);
void StretchSubOpacity(CImage32& dst, const CDoubleRect* dstArea, const CImage32& src, const CIntRect* srcRect,
                       int32_t opacity, const CIntRect* clip);
void StretchSubAlpha(CImage32& dst, const CDoubleRect* dstArea, const CImage32& src, const CIntRect* srcRect,
                     const CIntRect* clip);
void StretchSubAlphaOpacity(CImage32& dst, const CDoubleRect* dstArea, const CImage32& src, const CIntRect* srcRect,
                            int32_t opacity, const CIntRect* clip);

// Multiply
void BlitMultiply(CImage32& dst, int32_t x, int32_t y, const CImage32& src, const CIntRect* srcRect,
                  const CIntRect* clip);
// The factor is (s >> 1) + 128, so black at half strength still leaves 200 at 100.
void BlitMultiplyHalf(CImage32& dst, int32_t x, int32_t y, const CImage32& src, const CIntRect* srcRect,
                      const CIntRect* clip);
void BlitMultiplyOpacity(CImage32& dst, int32_t x, int32_t y, const CImage32& src, const CIntRect* srcRect,
                         int32_t opacity, const CIntRect* clip);
// A clear pixel is not a no-op: its factor is 255, not 256, so 200 becomes 199. Skipping clear
// pixels would change the result.
void BlitMultiplyAlpha(CImage32& dst, int32_t x, int32_t y, const CImage32& src, const CIntRect* srcRect,
                       const CIntRect* clip);
// The plain set scales 255 - s by opacity, then by alpha, truncating each time. Black at 128 and
// 128 gives 127, then 63, so the factor is 192 and 200 becomes 150.
void BlitMultiplyAlphaOpacity(CImage32& dst, int32_t x, int32_t y, const CImage32& src, const CIntRect* srcRect,
                              int32_t opacity, const CIntRect* clip);
void StretchMultiply(CImage32& dst, const CDoubleRect* dstArea, const CImage32& src, const CIntRect* srcRect,
                     const CIntRect* clip);
void StretchMultiplyOpacity(CImage32& dst, const CDoubleRect* dstArea, const CImage32& src, const CIntRect* srcRect,
                            int32_t opacity, const CIntRect* clip);
void StretchMultiplyAlpha(CImage32& dst, const CDoubleRect* dstArea, const CImage32& src, const CIntRect* srcRect,
                          const CIntRect* clip);
void StretchMultiplyAlphaOpacity(CImage32& dst, const CDoubleRect* dstArea, const CImage32& src,
                                 const CIntRect* srcRect, int32_t opacity, const CIntRect* clip);

// Screen
void BlitScreen(CImage32& dst, int32_t x, int32_t y, const CImage32& src, const CIntRect* srcRect,
                const CIntRect* clip);
// Not interchangeable with opacity 128: black over black gives 1 here in plain, because the
// inverse starts from 255, but 0 in the Opacity form, which starts from 256.
void BlitScreenHalf(CImage32& dst, int32_t x, int32_t y, const CImage32& src, const CIntRect* srcRect,
                    const CIntRect* clip);
void BlitScreenOpacity(CImage32& dst, int32_t x, int32_t y, const CImage32& src, const CIntRect* srcRect,
                       int32_t opacity, const CIntRect* clip);
// In the plain set a clear pixel keeps the destination's colours exactly, yet still sets its alpha
// byte to 0.
void BlitScreenAlpha(CImage32& dst, int32_t x, int32_t y, const CImage32& src, const CIntRect* srcRect,
                     const CIntRect* clip);
void BlitScreenAlphaOpacity(CImage32& dst, int32_t x, int32_t y, const CImage32& src, const CIntRect* srcRect,
                            int32_t opacity, const CIntRect* clip);
void StretchScreen(CImage32& dst, const CDoubleRect* dstArea, const CImage32& src, const CIntRect* srcRect,
                   const CIntRect* clip);
void StretchScreenOpacity(CImage32& dst, const CDoubleRect* dstArea, const CImage32& src, const CIntRect* srcRect,
                          int32_t opacity, const CIntRect* clip);
void StretchScreenAlpha(CImage32& dst, const CDoubleRect* dstArea, const CImage32& src, const CIntRect* srcRect,
                        const CIntRect* clip);
void StretchScreenAlphaOpacity(CImage32& dst, const CDoubleRect* dstArea, const CImage32& src, const CIntRect* srcRect,
                               int32_t opacity, const CIntRect* clip);

// Overlay
void BlitOverlay(CImage32& dst, int32_t x, int32_t y, const CImage32& src, const CIntRect* srcRect,
                 const CIntRect* clip);
void BlitOverlayHalf(CImage32& dst, int32_t x, int32_t y, const CImage32& src, const CIntRect* srcRect,
                     const CIntRect* clip);
// A source channel of 128 is neutral at every opacity: both factors become 128 and the destination
// channel comes back unchanged.
void BlitOverlayOpacity(CImage32& dst, int32_t x, int32_t y, const CImage32& src, const CIntRect* srcRect,
                        int32_t opacity, const CIntRect* clip);
void BlitOverlayAlpha(CImage32& dst, int32_t x, int32_t y, const CImage32& src, const CIntRect* srcRect,
                      const CIntRect* clip);
// Plain applies opacity before alpha and MMX applies alpha first. Both truncate or floor between
// steps, so swapping the order can change low bits.
void BlitOverlayAlphaOpacity(CImage32& dst, int32_t x, int32_t y, const CImage32& src, const CIntRect* srcRect,
                             int32_t opacity, const CIntRect* clip);
// The sets part at destination 128: plain still takes the dark branch, MMX the light one. A black
// source there gives 0 in plain and 2 in MMX.
void StretchOverlay(CImage32& dst, const CDoubleRect* dstArea, const CImage32& src, const CIntRect* srcRect,
                    const CIntRect* clip);
void StretchOverlayOpacity(CImage32& dst, const CDoubleRect* dstArea, const CImage32& src, const CIntRect* srcRect,
                           int32_t opacity, const CIntRect* clip);
void StretchOverlayAlpha(CImage32& dst, const CDoubleRect* dstArea, const CImage32& src, const CIntRect* srcRect,
                         const CIntRect* clip);
void StretchOverlayAlphaOpacity(CImage32& dst, const CDoubleRect* dstArea, const CImage32& src, const CIntRect* srcRect,
                                int32_t opacity, const CIntRect* clip);

// Bilinear Normal
void StretchImageSmooth(CImage32& dst, const CDoubleRect* dstArea, const CImage32& src, const CIntRect* srcRect,
                        const CIntRect* clip);
// Smooth scaling exists for Normal alone, so these names leave out the mode.
void StretchSmoothOpacity(CImage32& dst, const CDoubleRect* dstArea, const CImage32& src, const CIntRect* srcRect,
                          int32_t opacity, const CIntRect* clip);
void StretchSmoothAlpha(CImage32& dst, const CDoubleRect* dstArea, const CImage32& src, const CIntRect* srcRect,
                        const CIntRect* clip);
// Opacity ends at 254 here too; full opacity goes through StretchSmoothAlpha.
void StretchSmoothAlphaOpacity(CImage32& dst, const CDoubleRect* dstArea, const CImage32& src, const CIntRect* srcRect,
                               int32_t opacity, const CIntRect* clip);

}  // namespace kvq
