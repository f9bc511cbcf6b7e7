#pragma once

#include <cstdint>

#include "graphics/int_rect.h"
#include "graphics/kernel_path.h"
#include "graphics/kernel_rows.h"
#include "graphics/span_table.h"

// Kernels that draw a source picture, or one colour, through any affine
// mapping: rotation, shear, mirroring or a free four-cornered destination
// shape. The scan converter (span_table.h) gives the destination pixels of
// each row with the source position of each; the kernel applies its mode's
// arithmetic. Every kernel rebuilds the shared span table, so all of them run
// on the main thread only.
//
// Texels are only ever read inside the source picture: each span is narrowed
// to the pixels whose texel (or, for the bilinear kernels, whose clamped taps)
// lie in the picture, and the rest of the span is not drawn.
namespace kvq {

class CImage32;

struct AffineSpanParams {
  CImage32* destination = nullptr;
  FixedQuad corners{};  // destination pixel coordinates, in order around the shape
  const CIntRect* clip = nullptr;
  const CImage32* source = nullptr;
  FixedQuad texture{};  // source pixel coordinates; texture[i] maps to corners[i]
};

struct AffineFillParams {
  CImage32* destination = nullptr;
  FixedQuad corners{};
  const CIntRect* clip = nullptr;
};

// Nearest texel, by source alpha and opacity (the opacity kernels take 1 to 254).
void AffineBlitNormal(const AffineSpanParams& p);
void AffineBlitNormalOpacity(const AffineSpanParams& p, int opacity);
void AffineBlitNormalAlpha(const AffineSpanParams& p);
void AffineBlitNormalAlphaOpacity(const AffineSpanParams& p, int opacity);
void AffineBlitAdd(const AffineSpanParams& p);
void AffineBlitAddOpacity(const AffineSpanParams& p, int opacity);
void AffineBlitAddAlpha(const AffineSpanParams& p);
void AffineBlitAddAlphaOpacity(const AffineSpanParams& p, int opacity);
void AffineBlitSub(const AffineSpanParams& p);
void AffineBlitSubOpacity(const AffineSpanParams& p, int opacity);
void AffineBlitSubAlpha(const AffineSpanParams& p);
void AffineBlitSubAlphaOpacity(const AffineSpanParams& p, int opacity);
void AffineBlitMultiply(const AffineSpanParams& p);
void AffineBlitMultiplyOpacity(const AffineSpanParams& p, int opacity);
void AffineBlitMultiplyAlpha(const AffineSpanParams& p);
void AffineBlitMultiplyAlphaOpacity(const AffineSpanParams& p, int opacity);
void AffineBlitScreen(const AffineSpanParams& p);
void AffineBlitScreenOpacity(const AffineSpanParams& p, int opacity);
void AffineBlitScreenAlpha(const AffineSpanParams& p);
void AffineBlitScreenAlphaOpacity(const AffineSpanParams& p, int opacity);
void AffineBlitOverlay(const AffineSpanParams& p);
void AffineBlitOverlayOpacity(const AffineSpanParams& p, int opacity);
void AffineBlitOverlayAlpha(const AffineSpanParams& p);
void AffineBlitOverlayAlphaOpacity(const AffineSpanParams& p, int opacity);

// Normal with bilinear sampling. The texture corners run from the source
// rect's left and top edges to its right and bottom edges.
void AffineBlitNormalSmooth(const AffineSpanParams& p);
void AffineBlitNormalSmoothOpacity(const AffineSpanParams& p, int opacity);
void AffineBlitNormalSmoothAlpha(const AffineSpanParams& p);
void AffineBlitNormalSmoothAlphaOpacity(const AffineSpanParams& p, int opacity);

// Normal with a tint colour whose alpha is 255.
void AffineBlitNormalTinted(const AffineSpanParams& p, uint32_t tint);
void AffineBlitNormalTintedAlpha(const AffineSpanParams& p, uint32_t tint);

// Colour fills; the colour's alpha is the strength. The Opaque fills are the
// same with alpha 255.
void AffineFillNormal(const AffineFillParams& p, uint32_t color);
void AffineFillNormalAlpha(const AffineFillParams& p, uint32_t color);
void AffineFillAdd(const AffineFillParams& p, uint32_t color);
void AffineFillSub(const AffineFillParams& p, uint32_t color);
void AffineFillMultiply(const AffineFillParams& p, uint32_t color);
void AffineFillScreen(const AffineFillParams& p, uint32_t color);
void AffineFillOverlay(const AffineFillParams& p, uint32_t color);
void AffineFillAddOpaque(const AffineFillParams& p, uint32_t color);
void AffineFillSubOpaque(const AffineFillParams& p, uint32_t color);
void AffineFillMultiplyOpaque(const AffineFillParams& p, uint32_t color);
void AffineFillScreenOpaque(const AffineFillParams& p, uint32_t color);
void AffineFillOverlayOpaque(const AffineFillParams& p, uint32_t color);

// The same kernels with the result set and its build named by the caller
// (tests and benchmarks). Only the Normal fill has an SSE set; the others take
// KernelPath::Sse as the MMX set. KernelCase::Half is the opacity case here.
enum class AffineFill : uint8_t { Normal, NormalAlpha, Add, Sub, Multiply, Screen, Overlay };

void AffineBlitRows(KernelMode mode, KernelCase kernelCase, const AffineSpanParams& p, int opacity, KernelPath path,
                    LaneBuild build);
void AffineBlitSmoothRows(KernelCase kernelCase, const AffineSpanParams& p, int opacity, KernelPath path,
                          LaneBuild build);
void AffineBlitTintedRows(bool sourceHasAlpha, const AffineSpanParams& p, uint32_t tint, KernelPath path,
                          LaneBuild build);
void AffineFillRows(AffineFill fill, const AffineFillParams& p, uint32_t color, KernelPath path, LaneBuild build);

}  // namespace kvq
