/*
 * Draws blended colour fills along one shared path. Each entry point packs its arguments into a
 * CFillCall; Classify drops what draws nothing, works out the strength and produces either a
 * mapped quad or a whole-pixel rectangle. The filler it was given then runs the drawing:
 * CKernelFiller picks from a mode's table of four kernels, CGenericFiller hands a CBlendOp to the
 * generic loops. FillBlended chooses between the two by mode.
 */
#include "graphics/fill_blended.h"

#include "graphics/affine_span_kernels.h"
#include "graphics/blend_loops.h"
#include "graphics/blend_op.h"
#include "graphics/draw_transform.h"
#include "graphics/rect_fills.h"

namespace kvq {
namespace {

using u32 = std::uint32_t;

constexpr u32 kOpaque = 0xFF000000u;
constexpr u32 kColourPart = 0x00FFFFFFu;
// The largest side whose corners can be mapped in 16.16.
constexpr int32_t kMaxFixedSide = 32767;

// Replaces the colour's own alpha instead of scaling it. The new alpha must lie in 0 to 255, since
// higher bits would be shifted out.
u32 WithAlpha(u32 color, int alpha) { return (color & kColourPart) | u32(alpha) << 24; }

// Holds references and the caller's clip pointer, so it must not outlive the call that built it.
struct CFillCall {
  CImage32& destination;
  u32 color;
  const CDrawTransform& transform;
  int32_t width;
  int32_t height;
  const CIntRect* clip;
};

// Hands the fill to the filler's span form (rotations and shears) or its
// rectangle form, with the strength.
template <class Filler>
void Classify(const CFillCall& c, const Filler& filler) {
  if (!c.transform.IsVisible() || c.width <= 0 || c.height <= 0) return;
  const int strength = FillStrength(c.color, c.transform.opacity);
  // Truncation can give 0 for a visible transform, as alpha 1 at opacity 0.5 does, and a negative
  // opacity can give a negative strength.
  if (strength <= 0) return;
  // Mirrors and zero scales answer true as well, so the rectangle form below sees only positive
  // scales on both axes.
  if (c.transform.HasRotation()) {
    // Has to precede the multiplication: 32767 * 65536 = 2147418112 fits an int32_t, while 32768 *
    // 65536 = 2^31 does not.
    if (c.width > kMaxFixedSide || c.height > kMaxFixedSide) return;
    const AffineFillParams params{&c.destination, MapRectCornersFixed(c.transform, c.width * 65536, c.height * 65536),
                                  c.clip};
    filler.Spans(params, strength);
    return;
  }
  CIntRect rect{0, 0, c.width, c.height};
  c.transform.TransformRect(rect);
  // Rounding can close a small rectangle: width 3 at scale 0.1 and x = 0 ends at 0.3, which rounds
  // to 0.
  if (!rect.IsEmpty()) filler.Rect(rect, strength);
}

using RectFn = void (*)(CImage32&, const CIntRect&, u32, const CIntRect*);
using SpansFn = void (*)(const AffineFillParams&, u32);

// The kernels of one mode: at full strength with the colour as given, else
// with the colour's alpha set to the strength.
struct CFillKernels {
  RectFn rectOpaque;
  RectFn rect;
  SpansFn spansOpaque;
  SpansFn spans;
};

// A strength of 255 does not imply an alpha of 255: alpha 128 at opacity 2 gives 256, held to 255,
// and the colour arrives here with alpha 128. Hence the OR.
void NormalRectOpaque(CImage32& d, const CIntRect& r, u32 color, const CIntRect* clip) {
  const u32 solid = color | kOpaque;
  FillRectSolid(d, r, &solid, clip);
}

// Black at a strength h where (256 - h) / 256 is a power of two darkens by a shift.
void NormalRect(CImage32& d, const CIntRect& r, u32 color, const CIntRect* clip) {
  // Between 1 and 254 when called through Classify and CKernelFiller, which send 255 to the opaque
  // kernel.
  const int h = int(color >> 24);
  if ((color & kColourPart) != 0) {
    h == 128 ? FillRectHalf(d, r, &color, clip) : FillRectAlpha(d, r, &color, clip);
    return;
  }
  if (h == 128) {
    HalveRect(d, r, clip);
    return;
  }
  // Strength 192 keeps 64 / 256 = 1/4 of the destination, a shift by 2. The loop matches 192, 224,
  // 240, 248, 252 and 254; 128, a shift by 1, is already handled above.
  for (int k = 2; k <= 7; ++k) {
    if (h == 256 - (256 >> k)) {
      ShiftRect(d, r, k, clip);
      return;
    }
  }
  DarkenRect(d, r, u32(255 - h), clip);
}

void NormalSpansOpaque(const AffineFillParams& p, u32 color) { AffineFillNormal(p, color | kOpaque); }

// The entries rely on the member order of CFillKernels. Both rectangle members share one
// signature, as do both span members, so swapped entries would still compile.
constexpr CFillKernels kFillNormal = {NormalRectOpaque, NormalRect, NormalSpansOpaque, AffineFillNormalAlpha};
constexpr CFillKernels kFillAdd = {FillRectAddOpaque, FillRectAdd, AffineFillAddOpaque, AffineFillAdd};
constexpr CFillKernels kFillSub = {FillRectSubOpaque, FillRectSub, AffineFillSubOpaque, AffineFillSub};
constexpr CFillKernels kFillMultiply = {FillRectMultiplyOpaque, FillRectMultiply, AffineFillMultiplyOpaque,
                                    AffineFillMultiply};
constexpr CFillKernels kFillScreen = {FillRectScreenOpaque, FillRectScreen, AffineFillScreenOpaque, AffineFillScreen};
constexpr CFillKernels kFillOverlay = {FillRectOverlayOpaque, FillRectOverlay, AffineFillOverlayOpaque, AffineFillOverlay};

struct CKernelFiller {
  const CFillKernels& k;
  const CFillCall& c;

  void Spans(const AffineFillParams& p, int strength) const {
    strength == 255 ? k.spansOpaque(p, c.color) : k.spans(p, WithAlpha(c.color, strength));
  }
  void Rect(const CIntRect& r, int strength) const {
    strength == 255 ? k.rectOpaque(c.destination, r, c.color, c.clip)
                    : k.rect(c.destination, r, WithAlpha(c.color, strength), c.clip);
  }
};

struct CGenericFiller {
  const CBlendOp& op;
  const CFillCall& c;

  void Spans(const AffineFillParams& p, int strength) const { FillSpansGeneric(op, p, WithAlpha(c.color, strength)); }
  void Rect(const CIntRect& r, int strength) const {
    FillRectGeneric(op, c.destination, r, c.clip, WithAlpha(c.color, strength));
  }
};

void FillWithKernels(const CFillKernels& kernels, const CFillCall& call) {
  Classify(call, CKernelFiller{kernels, call});
}

// Add and Sub of white at full strength are a Normal fill of white or black.
void FillAddOrSub(const CFillKernels& kernels, u32 normalColor, const CFillCall& call) {
  // White at full strength drives each colour channel to its limit whatever the destination holds.
  // Strength 255 needs an opacity of at least 1, so normalColor, with alpha 255, reaches full
  // strength again when FillBlendedNormal recomputes it.
  if (FillStrength(call.color, call.transform.opacity) >= 255 && (call.color & kColourPart) == kColourPart) {
    FillBlendedNormal(call.destination, normalColor, call.transform, call.width, call.height, call.clip);
    return;
  }
  FillWithKernels(kernels, call);
}

}  // namespace

int FillStrength(uint32_t color, double opacity) {
  // Cut, not rounded: alpha 255 at opacity 0.5 is 127.5 and gives 127. Only the upper end is held,
  // so callers must expect negative results.
  const int32_t h = TruncToInt(double(color >> 24) * opacity);
  return h > 255 ? 255 : h;
}

void FillBlendedNormal(CImage32& destination, uint32_t color, const CDrawTransform& transform, int32_t width,
                       int32_t height, const CIntRect* clip) {
  FillWithKernels(kFillNormal, CFillCall{destination, color, transform, width, height, clip});
}
void FillBlendedAdd(CImage32& destination, uint32_t color, const CDrawTransform& transform, int32_t width,
                    int32_t height, const CIntRect* clip) {
  FillAddOrSub(kFillAdd, 0xFFFFFFFFu, CFillCall{destination, color, transform, width, height, clip});
}
void FillBlendedSub(CImage32& destination, uint32_t color, const CDrawTransform& transform, int32_t width,
                    int32_t height, const CIntRect* clip) {
  FillAddOrSub(kFillSub, 0xFF000000u, CFillCall{destination, color, transform, width, height, clip});
}
void FillBlendedMultiply(CImage32& destination, uint32_t color, const CDrawTransform& transform, int32_t width,
                         int32_t height, const CIntRect* clip) {
  FillWithKernels(kFillMultiply, CFillCall{destination, color, transform, width, height, clip});
}
void FillBlendedScreen(CImage32& destination, uint32_t color, const CDrawTransform& transform, int32_t width,
                       int32_t height, const CIntRect* clip) {
  FillWithKernels(kFillScreen, CFillCall{destination, color, transform, width, height, clip});
}
void FillBlendedOverlay(CImage32& destination, uint32_t color, const CDrawTransform& transform, int32_t width,
                        int32_t height, const CIntRect* clip) {
  FillWithKernels(kFillOverlay, CFillCall{destination, color, transform, width, height, clip});
}

void FillBlendedGeneric(const CBlendOp& op, CImage32& destination, uint32_t color, const CDrawTransform& transform,
                        int32_t width, int32_t height, const CIntRect* clip) {
  const CFillCall call{destination, color, transform, width, height, clip};
  Classify(call, CGenericFiller{op, call});
}

void FillBlended(CImage32& destination, uint32_t color, const CDrawTransform& transform, int32_t width, int32_t height,
                 const CIntRect* clip, BlendMode mode) {
  using Worker = void (*)(CImage32&, uint32_t, const CDrawTransform&, int32_t, int32_t, const CIntRect*);
  // Indexed by mode - kBlendNormal, so the order must follow the BlendMode values from
  // kBlendNormal to kBlendOverlay.
  static constexpr Worker kDirect[] = {FillBlendedNormal,   FillBlendedAdd,    FillBlendedSub,
                                       FillBlendedMultiply, FillBlendedScreen, FillBlendedOverlay};
  if (mode >= kBlendNormal && mode <= kBlendOverlay) {
    kDirect[mode - kBlendNormal](destination, color, transform, width, height, clip);
  } else {
    FillBlendedGeneric(GetBlendOp(mode), destination, color, transform, width, height, clip);
  }
}

}  // namespace kvq
