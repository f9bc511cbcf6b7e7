/*
 * Draws four-cornered shapes into a picture, filled with colours or textured, by choosing a pixel
 * loop for the blend mode and handing the work on. The public functions first check that the
 * pictures are drawable, then hold strengths to 0..255 and pack corners, clip and texture into a
 * parameter struct. From there control goes to a kernel, where the mode has one for that kind of
 * fill, or to a generic loop driven by the mode's blend operator. One combination, Normal with a
 * partly transparent tint, is computed here. No state is kept between calls.
 */
#include "graphics/span_fills.h"

#include <algorithm>

#include "graphics/affine_span_kernels.h"
#include "graphics/blend_loops.h"
#include "graphics/blend_op.h"
#include "graphics/image32.h"
#include "graphics/kernel_path.h"
#include "graphics/texel_runs.h"

namespace kvq {

namespace {

using u32 = uint32_t;
using texel_runs::Drawable;

// A range test, so it holds only while the kernel modes lie side by side in BlendMode from
// kBlendNormal to kBlendOverlay; a mode inserted between them would be sent to the kernels too.
bool HasKernels(BlendMode mode) { return mode >= kBlendNormal && mode <= kBlendOverlay; }

// For example, 300 becomes 255 and -5 becomes 0, which the textured fills then take as nothing to
// draw.
int HoldStrength(int32_t value) { return std::clamp<int32_t>(value, 0, 255); }

// The result holds the address of dst, so it is built for one call and must not outlive the
// picture.
AffineFillParams FillParams(CImage32& dst, const CIntPoint& p0, const CIntPoint& p1, const CIntPoint& p2,
                            const CIntPoint& p3, const CIntRect* clip) {
  return {&dst, {p0, p1, p2, p3}, clip};
}

// Texture corners are stored in the same order as the shape's corners, since t0..t3 pair with
// p0..p3 by index.
AffineSpanParams SpanParams(CImage32& dst, const CIntPoint& p0, const CIntPoint& p1, const CIntPoint& p2,
                            const CIntPoint& p3, const CIntRect* clip, const CImage32& texture, const CIntPoint& t0,
                            const CIntPoint& t1, const CIntPoint& t2, const CIntPoint& t3) {
  return {&dst, {p0, p1, p2, p3}, clip, &texture, {t0, t1, t2, t3}};
}

// The kernel of a texture with or without alpha at full or partial opacity.
KernelCase TexturedCase(bool hasAlpha, int opacity) {
  // Expects an opacity from 1 to 255: a 0 would pick a partial case here, so callers return before
  // asking.
  if (hasAlpha) return opacity > 254 ? KernelCase::Alpha : KernelCase::AlphaOpacity;
  return opacity > 254 ? KernelCase::Opaque : KernelCase::Opacity;
}

// Normal with a tint whose alpha ta is below 255: the texel's colour times
// the tint's, mixed in at ta (times the texel's alpha when it has one); the
// destination's alpha stays.
void TintedNormalPartial(const AffineSpanParams& p, u32 tint) {
  const int ta = int(tint >> 24);
  const bool alpha = p.source->HasAlpha();
  texel_runs::ForEachTexturedRun(
      p, false, [&](const texel_runs::TexelView& texels, const texel_runs::TexturedRun& run) {
        texel_runs::NearestTexels source{texels, run.position};
        for (int i = 0; i < run.count; ++i) {
          const u32 texel = source.Next();
          // Adding 1 to the texel's alpha lets an opaque texel give exactly ta: with ta 128, alpha
          // 255 gives (256 * 128) >> 8 = 128, and alpha 0 gives 128 >> 8 = 0.
          const int k = alpha ? ((int(texel >> 24) + 1) * ta) >> 8 : ta;
          const u32 d = run.dst[i];
          u32 out = d & 0xFF000000u;
          for (int shift = 0; shift < 24; shift += 8) {
            // The product is shifted by 8 rather than divided by 255: 200 tinted by 128 gives 100,
            // and 255 tinted by 255 gives 254.
            const int tinted = int((((texel >> shift) & 0xFF) * ((tint >> shift) & 0xFF)) >> 8);
            // The weights add up to 256, so a channel stays within 255 and can't spill into the
            // next byte. With k 128, a tinted value of 100 over 50 gives (12800 + 6400) >> 8 = 75;
            // with k 0 the destination value comes back unchanged.
            out |= u32((k * tinted + (256 - k) * int((d >> shift) & 0xFF)) >> 8) << shift;
          }
          run.dst[i] = out;
        }
      });
}

}  // namespace

void FillSpansColor(CImage32& destination, const CIntPoint& p0, const CIntPoint& p1, const CIntPoint& p2,
                    const CIntPoint& p3, const CIntRect* clip, uint32_t color, BlendMode mode) {
  if (!Drawable(&destination)) return;
  FillSpansGeneric(GetBlendOp(mode), FillParams(destination, p0, p1, p2, p3, clip), color);
}

void FillSpansColorShaded(CImage32& destination, const CIntPoint& p0, const CIntPoint& p1, const CIntPoint& p2,
                          const CIntPoint& p3, const CIntRect* clip, uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3,
                          int32_t strength, BlendMode mode) {
  if (!Drawable(&destination)) return;
  // A strength of 0 has no early return here, unlike the textured fills; it is passed on to the
  // loop.
  FillSpansShadedGeneric(GetBlendOp(mode), FillParams(destination, p0, p1, p2, p3, clip), {c0, c1, c2, c3},
                         HoldStrength(strength));
}

void FillSpansTextured(CImage32& destination, const CIntPoint& p0, const CIntPoint& p1, const CIntPoint& p2,
                       const CIntPoint& p3, const CIntRect* clip, const CImage32& texture, const CIntPoint& t0,
                       const CIntPoint& t1, const CIntPoint& t2, const CIntPoint& t3, int32_t opacity, BlendMode mode) {
  if (!Drawable(&destination) || !Drawable(&texture)) return;
  const AffineSpanParams p = SpanParams(destination, p0, p1, p2, p3, clip, texture, t0, t1, t2, t3);
  const int o = HoldStrength(opacity);
  if (o == 0) return;
  if (HasKernels(mode)) {
    // The kernel mode is the offset from kBlendNormal, so KernelMode must list its modes in the
    // same order as BlendMode.
    AffineBlitRows(KernelMode(mode - kBlendNormal), TexturedCase(texture.HasAlpha(), o), p, o, ChooseKernelPath(),
                   LaneBuild::Vector);
  } else {
    // The generic loop takes no opacity argument; o reaches it through the alpha source chosen
    // here.
    BlendAffineGeneric(GetAlphaSource(texture.HasAlpha(), o), GetBlendOp(mode), p);
  }
}

void FillSpansTexturedShaded(CImage32& destination, const CIntPoint& p0, const CIntPoint& p1, const CIntPoint& p2,
                             const CIntPoint& p3, const CIntRect* clip, const CImage32& texture, const CIntPoint& t0,
                             const CIntPoint& t1, const CIntPoint& t2, const CIntPoint& t3, uint32_t c0, uint32_t c1,
                             uint32_t c2, uint32_t c3, int32_t opacity, BlendMode mode) {
  const int o = HoldStrength(opacity);
  if (!Drawable(&destination) || !Drawable(&texture) || o == 0) return;
  // Shaded textures take the generic loop in every mode, Normal included.
  BlendAffineShadedGeneric(GetAlphaSource(texture.HasAlpha(), o), GetBlendOp(mode),
                           SpanParams(destination, p0, p1, p2, p3, clip, texture, t0, t1, t2, t3), {c0, c1, c2, c3});
}

void FillSpansTexturedSmooth(CImage32& destination, const CIntPoint& p0, const CIntPoint& p1, const CIntPoint& p2,
                             const CIntPoint& p3, const CIntRect* clip, const CImage32& texture, const CIntPoint& t0,
                             const CIntPoint& t1, const CIntPoint& t2, const CIntPoint& t3, int32_t opacity,
                             BlendMode mode) {
  if (!Drawable(&destination) || !Drawable(&texture)) return;
  const AffineSpanParams p = SpanParams(destination, p0, p1, p2, p3, clip, texture, t0, t1, t2, t3);
  const int o = HoldStrength(opacity);
  if (o == 0) return;
  // Only Normal goes to the bilinear kernel, so the test is narrower than HasKernels: the other
  // modes that have nearest-texel kernels use the generic loop here.
  if (mode == kBlendNormal) {
    AffineBlitSmoothRows(TexturedCase(texture.HasAlpha(), o), p, o, ChooseKernelPath(), LaneBuild::Vector);
  } else {
    BlendAffineSmoothGeneric(GetAlphaSource(texture.HasAlpha(), o), GetBlendOp(mode), p, nullptr);
  }
}

void FillSpansTexturedTinted(CImage32& destination, const CIntPoint& p0, const CIntPoint& p1, const CIntPoint& p2,
                             const CIntPoint& p3, const CIntRect* clip, const CImage32& texture, const CIntPoint& t0,
                             const CIntPoint& t1, const CIntPoint& t2, const CIntPoint& t3, uint32_t tint,
                             BlendMode mode) {
  if (!Drawable(&destination) || !Drawable(&texture)) return;
  const AffineSpanParams p = SpanParams(destination, p0, p1, p2, p3, clip, texture, t0, t1, t2, t3);
  if (mode != kBlendNormal) {
    // The alpha source is asked for at full opacity because this function has no opacity of its
    // own; the tint, passed whole, carries it in its alpha.
    BlendAffineTintedGeneric(GetBlendOp(mode), GetAlphaSource(texture.HasAlpha(), 255), p, tint);
  } else if ((tint >> 24) == 255) {
    // The kernel call passes no separate strength and is used only for a tint alpha of 255; lower
    // values, 0 included, go through TintedNormalPartial, where 0 leaves the pixels as they were.
    AffineBlitTintedRows(texture.HasAlpha(), p, tint, ChooseKernelPath(), LaneBuild::Vector);
  } else {
    TintedNormalPartial(p, tint);
  }
}

}  // namespace kvq
