/*
 * Draws one picture into another through a transform by sorting each call into a case and passing
 * it to a single routine. DrawImageBlended picks a worker from the tint, the smooth flag and the
 * mode; the worker bundles its arguments into a CDrawCall and runs Classify. Classify decides
 * between translation, stretch and affine drawing, runs the matching setup for geometry and
 * integer opacity, and calls the drawer it was given. That drawer is either a CKernelDrawer, which
 * picks from a table of specialised kernels, or a CGenericDrawer, which runs loops over a blend
 * operator. Nothing is kept between calls, and a setup that returns false ends the drawing
 * silently.
 */
#include "graphics/draw_image_blended.h"

#include <cmath>
#include <limits>

#include "graphics/affine_span_kernels.h"
#include "graphics/blend_loops.h"
#include "graphics/blend_op.h"
#include "graphics/blit_kernels.h"
#include "graphics/draw_transform.h"
#include "graphics/image32.h"

namespace kvq {
namespace {

// One pixel in 16.16, held in 64 bits so that multiplying a 32-bit edge by it cannot overflow
// before FitsInt32 has looked at the product.
constexpr int64_t kFixedOne = 65536;

// ---- Kernel tables ----------------------------------------------------------

using BlitFn = void (*)(CImage32&, int32_t, int32_t, const CImage32&, const CIntRect*, const CIntRect*);
using BlitOpacityFn = void (*)(CImage32&, int32_t, int32_t, const CImage32&, const CIntRect*, int32_t, const CIntRect*);
using StretchFn = void (*)(CImage32&, const CDoubleRect*, const CImage32&, const CIntRect*, const CIntRect*);
using StretchOpacityFn = void (*)(CImage32&, const CDoubleRect*, const CImage32&, const CIntRect*, int32_t,
                                  const CIntRect*);
using AffineFn = void (*)(const AffineSpanParams&);
using AffineOpacityFn = void (*)(const AffineSpanParams&, int);

// One kernel per case: source without alpha at opacity 255, 128 (translation
// only) or another; source with alpha at 255 or another.
struct CModeKernels {
  BlitFn blit;
  // May be null: it is called only by CKernelDrawer::Translate, and only when Classify passes
  // halfKernel as true.
  BlitFn blitHalf;
  BlitOpacityFn blitOpacity;
  BlitFn blitAlpha;
  BlitOpacityFn blitAlphaOpacity;
  StretchFn stretch;
  StretchOpacityFn stretchOpacity;
  StretchFn stretchAlpha;
  StretchOpacityFn stretchAlphaOpacity;
  // The affine kernels take no source rect or clip of their own; both travel inside
  // AffineSpanParams, the rect in the form of texture corners.
  AffineFn affine;
  AffineOpacityFn affineOpacity;
  AffineFn affineAlpha;
  AffineOpacityFn affineAlphaOpacity;
};

// The tables are filled by position, so the entries must follow the field order of CModeKernels.
// Several fields share a type, for example blit and blitAlpha, so swapping two of them still
// compiles and draws with the wrong kernel.
constexpr CModeKernels kNormal = {BlitCopy,
                                  BlitNormalHalf,
                                  BlitNormalOpacity,
                                  BlitNormalAlpha,
                                  BlitNormalAlphaOpacity,
                                  StretchImage,
                                  StretchNormalOpacity,
                                  StretchNormalAlpha,
                                  StretchNormalAlphaOpacity,
                                  AffineBlitNormal,
                                  AffineBlitNormalOpacity,
                                  AffineBlitNormalAlpha,
                                  AffineBlitNormalAlphaOpacity};
constexpr CModeKernels kAdd = {BlitAdd,
                               BlitAddHalf,
                               BlitAddOpacity,
                               BlitAddAlpha,
                               BlitAddAlphaOpacity,
                               StretchAdd,
                               StretchAddOpacity,
                               StretchAddAlpha,
                               StretchAddAlphaOpacity,
                               AffineBlitAdd,
                               AffineBlitAddOpacity,
                               AffineBlitAddAlpha,
                               AffineBlitAddAlphaOpacity};
constexpr CModeKernels kSub = {BlitSub,
                               BlitSubHalf,
                               BlitSubOpacity,
                               BlitSubAlpha,
                               BlitSubAlphaOpacity,
                               StretchSub,
                               StretchSubOpacity,
                               StretchSubAlpha,
                               StretchSubAlphaOpacity,
                               AffineBlitSub,
                               AffineBlitSubOpacity,
                               AffineBlitSubAlpha,
                               AffineBlitSubAlphaOpacity};
constexpr CModeKernels kMultiply = {BlitMultiply,
                                    BlitMultiplyHalf,
                                    BlitMultiplyOpacity,
                                    BlitMultiplyAlpha,
                                    BlitMultiplyAlphaOpacity,
                                    StretchMultiply,
                                    StretchMultiplyOpacity,
                                    StretchMultiplyAlpha,
                                    StretchMultiplyAlphaOpacity,
                                    AffineBlitMultiply,
                                    AffineBlitMultiplyOpacity,
                                    AffineBlitMultiplyAlpha,
                                    AffineBlitMultiplyAlphaOpacity};
constexpr CModeKernels kScreen = {BlitScreen,
                                  BlitScreenHalf,
                                  BlitScreenOpacity,
                                  BlitScreenAlpha,
                                  BlitScreenAlphaOpacity,
                                  StretchScreen,
                                  StretchScreenOpacity,
                                  StretchScreenAlpha,
                                  StretchScreenAlphaOpacity,
                                  AffineBlitScreen,
                                  AffineBlitScreenOpacity,
                                  AffineBlitScreenAlpha,
                                  AffineBlitScreenAlphaOpacity};
constexpr CModeKernels kOverlay = {BlitOverlay,
                                   BlitOverlayHalf,
                                   BlitOverlayOpacity,
                                   BlitOverlayAlpha,
                                   BlitOverlayAlphaOpacity,
                                   StretchOverlay,
                                   StretchOverlayOpacity,
                                   StretchOverlayAlpha,
                                   StretchOverlayAlphaOpacity,
                                   AffineBlitOverlay,
                                   AffineBlitOverlayOpacity,
                                   AffineBlitOverlayAlpha,
                                   AffineBlitOverlayAlphaOpacity};
// Bilinear Normal: a translation on whole pixels takes the nearest-pixel
// kernels, which are exact there; there is no half kernel.
constexpr CModeKernels kNormalSmooth = {BlitCopy,
                                        nullptr,
                                        BlitNormalOpacity,
                                        BlitNormalAlpha,
                                        BlitNormalAlphaOpacity,
                                        StretchImageSmooth,
                                        StretchSmoothOpacity,
                                        StretchSmoothAlpha,
                                        StretchSmoothAlphaOpacity,
                                        AffineBlitNormalSmooth,
                                        AffineBlitNormalSmoothOpacity,
                                        AffineBlitNormalSmoothAlpha,
                                        AffineBlitNormalSmoothAlphaOpacity};

// ---- Classification -----------------------------------------------------------

struct CDrawCall {
  // The call holds references and pointers to the caller's objects, so it must not outlive the
  // drawing function that builds it.
  CImage32& destination;
  const CImage32& source;
  const CDrawTransform& transform;
  // Null stands for the whole source; SourceSize and AffineTextureSetup both resolve it that way.
  const CIntRect* sourceRect;
  const CIntRect* clip;
  bool flipX;
  bool flipY;
};

// An area whose top-left corner lies on a whole pixel (as floats) is drawn
// by translation at that pixel.
bool OnWholePixels(const CDoubleRect& area, int32_t& x, int32_t& y) {
  // Adding 0.5 and flooring rounds halves upward for negative positions too: -2.5 gives -2, and
  // 2.5 gives 3.
  const double left = std::floor(area.left + 0.5);
  const double top = std::floor(area.top + 0.5);
  // Only the top-left corner is tested. The caller asks this for translations alone, where the
  // area keeps the source's whole-number size, so the other two edges follow. On false, x and y
  // stay untouched.
  if (!NearlyEqualFloat(float(area.left), float(left)) || !NearlyEqualFloat(float(area.top), float(top))) {
    return false;
  }
  x = TruncToInt(left);
  y = TruncToInt(top);
  return true;
}

// Hands the call to the drawer's translation, stretch or affine form, with
// the setup of that form; smooth drawing takes fractional translations as
// stretches and the bilinear affine setup.
template <class Drawer>
void Classify(const CDrawCall& c, bool smooth, const Drawer& drawer) {
  // This runs before the transform is classified, so the setups below can take valid pictures and
  // a transform with some extent for granted.
  if (!c.transform.IsVisible() || !c.destination.IsValid() || !c.source.IsValid()) return;
  // Filled by whichever setup runs. Each setup refuses values of 0 or less and DrawingOpacity caps
  // at 255, so the drawers see 1 to 255.
  int opacity = 0;
  // Neither Translate nor Stretch has a way to mirror, so a flip sends even a plain translation
  // down the affine path, where the texture corners are swapped.
  const bool flipped = c.flipX || c.flipY;
  if (!flipped && !smooth && c.transform.IsTranslationOnly()) {
    CIntRect rect;
    // Only the rounded top-left corner is used from the rect; the size drawn comes from the source
    // rect handed to the kernel.
    if (TranslationSetup(c.source, c.transform, c.sourceRect, rect, opacity)) {
      // The one place that allows the half kernel. It is reached with smooth off, so the bilinear
      // table with its null entry does not come here.
      drawer.Translate(rect.left, rect.top, opacity, true);
    }
    return;
  }
  // Unflipped translations arriving here are smooth ones. A negative scale counts as rotation in
  // HasRotation, because the axis points backwards, so mirroring transforms go on to the affine
  // path as well.
  if (!flipped && (c.transform.IsTranslationOnly() || !c.transform.HasRotation())) {
    CDoubleRect area;
    if (!StretchAreaSetup(c.source, c.transform, c.sourceRect, area, opacity)) return;
    int32_t x = 0;
    int32_t y = 0;
    // A smooth translation to (10, 20) needs no resampling and is copied at that pixel, while one
    // to (10.5, 20) is drawn as a stretch over the fractional area. The translation test comes
    // first because a scaled area must be resampled even when its corner is on a whole pixel.
    if (c.transform.IsTranslationOnly() && OnWholePixels(area, x, y)) {
      // Here halfKernel has to be false: the bilinear table holds a null pointer in that field.
      drawer.Translate(x, y, opacity, false);
    } else {
      drawer.Stretch(area, opacity);
    }
    return;
  }
  // The two empty members are the destination and texture corners, which the setup writes straight
  // into params.
  AffineSpanParams params{&c.destination, {}, c.clip, &c.source, {}};
  const bool drawable = smooth ? SmoothAffineSetup(c.source, c.transform, c.sourceRect, c.flipX, c.flipY,
                                                   params.corners, params.texture, opacity)
                               : AffineSetup(c.source, c.transform, c.sourceRect, c.flipX, c.flipY, params.corners,
                                             params.texture, opacity);
  // The setup that ran must match the drawer's sampling, since nearest and bilinear drawing expect
  // different right and bottom texture edges.
  if (drawable) drawer.Affine(params, opacity);
}

// The kernels of one mode, chosen by the source's alpha and the opacity.
struct CKernelDrawer {
  const CModeKernels& k;
  const CDrawCall& c;

  bool Alpha() const { return c.source.HasAlpha(); }

  // There is no half kernel for sources with alpha, so opacity 128 takes the general opacity
  // kernel for them.
  void Translate(int32_t x, int32_t y, int opacity, bool halfKernel) const {
    CImage32& d = c.destination;
    if (Alpha()) {
      opacity == 255 ? k.blitAlpha(d, x, y, c.source, c.sourceRect, c.clip)
                     : k.blitAlphaOpacity(d, x, y, c.source, c.sourceRect, opacity, c.clip);
    } else if (opacity == 255) {
      k.blit(d, x, y, c.source, c.sourceRect, c.clip);
    } else if (opacity == 128 && halfKernel) {
      // Opacity 0.5 does not arrive here, as 0.5 x 255 = 127.5 truncates to 127. A value such as
      // 0.503 does: 128.265 becomes 128.
      k.blitHalf(d, x, y, c.source, c.sourceRect, c.clip);
    } else {
      k.blitOpacity(d, x, y, c.source, c.sourceRect, opacity, c.clip);
    }
  }

  // Opacity 128 has no special case in stretches; everything below 255 goes to the opacity
  // variant.
  void Stretch(const CDoubleRect& area, int opacity) const {
    CImage32& d = c.destination;
    if (Alpha()) {
      opacity == 255 ? k.stretchAlpha(d, &area, c.source, c.sourceRect, c.clip)
                     : k.stretchAlphaOpacity(d, &area, c.source, c.sourceRect, opacity, c.clip);
    } else {
      opacity == 255 ? k.stretch(d, &area, c.source, c.sourceRect, c.clip)
                     : k.stretchOpacity(d, &area, c.source, c.sourceRect, opacity, c.clip);
    }
  }

  // Source rect, clip and flips are already worked into the parameters, so just alpha and opacity
  // are left to choose by.
  void Affine(const AffineSpanParams& p, int opacity) const {
    if (Alpha()) {
      opacity == 255 ? k.affineAlpha(p) : k.affineAlphaOpacity(p, opacity);
    } else {
      opacity == 255 ? k.affine(p) : k.affineOpacity(p, opacity);
    }
  }
};

// The generic loops over an operator, the strength from the source's alpha and the opacity.
struct CGenericDrawer {
  const CBlendOp& op;
  const CDrawCall& c;
  // Must equal the flag given to Classify, or the loops would sample with texture corners prepared
  // for the other kind of sampling.
  bool smooth;

  // Alpha and opacity are folded into one strength object here, which is why the generic loops
  // need no separate opacity variants.
  const CAlphaSource& Strength(int opacity) const { return GetAlphaSource(c.source.HasAlpha(), opacity); }

  // The unnamed flag is halfKernel. It is ignored because the strength object already covers every
  // opacity, 128 included.
  void Translate(int32_t x, int32_t y, int opacity, bool) const {
    BlendTranslateGeneric(Strength(opacity), op, c.destination, x, y, c.clip, c.source, c.sourceRect);
  }

  void Stretch(const CDoubleRect& area, int opacity) const {
    if (smooth) {
      BlendStretchSmoothGeneric(Strength(opacity), op, c.destination, &area, c.clip, c.source, c.sourceRect);
    } else {
      BlendStretchGeneric(Strength(opacity), op, c.destination, &area, c.clip, c.source, c.sourceRect);
    }
  }

  void Affine(const AffineSpanParams& p, int opacity) const {
    if (smooth) {
      // The bilinear loop is also handed the source rect. The nearest loop gets just the texture
      // corners, which its setup has already drawn in by one unit.
      BlendAffineSmoothGeneric(Strength(opacity), op, p, c.sourceRect);
    } else {
      BlendAffineGeneric(Strength(opacity), op, p);
    }
  }
};

// The temporary drawer refers to the table and the call, and lives until Classify returns.
void DrawWithKernels(const CModeKernels& kernels, bool smooth, const CDrawCall& call) {
  Classify(call, smooth, CKernelDrawer{kernels, call});
}

// ---- Setups --------------------------------------------------------------------

bool SourceSize(const CImage32& source, const CIntRect* sourceRect, int32_t& width, int32_t& height) {
  // The rect's size is taken as given, without comparing it to the picture. An empty or inverted
  // rect gives a size of 0 or less and so returns false.
  if (sourceRect) {
    width = sourceRect->Width();
    height = sourceRect->Height();
  } else {
    source.GetSize(width, height);
  }
  return width > 0 && height > 0;
}

// Guards the narrowing casts in AffineTextureSetup; both ends of the 32-bit range are accepted.
bool FitsInt32(int64_t v) {
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// The texture rectangle in 16.16; nearest texels end one unit inside the
// right and bottom edges. Rects too large for 16.16 draw nothing.
bool AffineTextureSetup(const CImage32& source, const CDrawTransform& transform, const CIntRect* sourceRect, bool flipX,
                        bool flipY, int64_t inset, FixedQuad& outCorners, FixedQuad& outTexture, int& outOpacity) {
  int32_t width = 0;
  int32_t height = 0;
  // Written before the first return, so the caller receives the opacity even when nothing is to be
  // drawn.
  outOpacity = DrawingOpacity(transform.opacity);
  if (outOpacity <= 0 || !SourceSize(source, sourceRect, width, height)) return false;
  const CIntRect r = sourceRect ? *sourceRect : CIntRect{0, 0, width, height};
  int64_t left = r.left * kFixedOne;
  int64_t top = r.top * kFixedOne;
  // For a rect from 0 to 64 the right edge is 64 x 65536 = 4194304, whose whole part is column 64,
  // one past the last. With an inset of 1 it becomes 4194303, whose whole part is 63.
  int64_t right = r.right * kFixedOne - inset;
  int64_t bottom = r.bottom * kFixedOne - inset;
  // The inset is added back so that the destination keeps the full size: the 64 pixel rect still
  // spans 4194304 units, not 4194303.
  const int64_t spanX = right - left + inset;
  const int64_t spanY = bottom - top + inset;
  // The spans need their own test. A rect from 0 to 32768 with an inset of 1 has its right edge at
  // 2147483647, which fits, but its span of 2147483648 does not. The widest span that passes is
  // 32767 pixels.
  for (const int64_t v : {left, top, right, bottom, spanX, spanY}) {
    if (!FitsInt32(v)) return false;
  }
  // Mapped before the flips, so mirroring leaves the destination area alone and changes only which
  // texel each corner shows.
  outCorners = MapRectCornersFixed(transform, int32_t(spanX), int32_t(spanY));
  // With the 64 pixel rect and an inset of 1, the left corners now start at 4194303 and the right
  // ones end at 0, so the columns run from 63 down to 0.
  if (flipX) std::swap(left, right);
  if (flipY) std::swap(top, bottom);
  const auto l = int32_t(left), t = int32_t(top), rr = int32_t(right), b = int32_t(bottom);
  // The order must match MapRectCornersFixed: top-left, top-right, bottom-right, bottom-left.
  // Corners are paired by index, so another order would twist the picture.
  outTexture = FixedQuad{CIntPoint{l, t}, CIntPoint{rr, t}, CIntPoint{rr, b}, CIntPoint{l, b}};
  return true;
}

}  // namespace

int DrawingOpacity(double opacity) {
  // 1.0 gives 255, 0.5 gives 127, and 0.003 gives 0 because 0.765 is truncated.
  const int32_t o = TruncToInt(opacity * 255);
  // Only the top is capped. A negative opacity stays 0 or below, which the setups test for with <=
  // 0.
  return o > 255 ? 255 : o;
}

bool TranslationSetup(const CImage32& source, const CDrawTransform& transform, const CIntRect* sourceRect,
                      CIntRect& outDestination, int& outOpacity) {
  int32_t width = 0;
  int32_t height = 0;
  outOpacity = DrawingOpacity(transform.opacity);
  if (outOpacity <= 0 || !SourceSize(source, sourceRect, width, height)) return false;
  outDestination = CIntRect{0, 0, width, height};
  // With a translation by 10.5, a 64 pixel width maps to 10.5 and 74.5 and rounds to 11 and 75, so
  // the size is kept.
  transform.TransformRect(outDestination);
  return !outDestination.IsEmpty();
}

bool StretchAreaSetup(const CImage32& source, const CDrawTransform& transform, const CIntRect* sourceRect,
                      CDoubleRect& outArea, int& outOpacity) {
  int32_t width = 0;
  int32_t height = 0;
  outOpacity = DrawingOpacity(transform.opacity);
  if (outOpacity <= 0 || !SourceSize(source, sourceRect, width, height)) return false;
  outArea = CDoubleRect{0, 0, double(width), double(height)};
  transform.TransformDoubleRect(outArea);
  // The area is compared unrounded, so one narrower than a pixel still counts as drawable. A
  // coordinate that is not a number fails the comparison and draws nothing.
  return outArea.top < outArea.bottom && outArea.left < outArea.right;
}

bool AffineSetup(const CImage32& source, const CDrawTransform& transform, const CIntRect* sourceRect, bool flipX,
                 bool flipY, FixedQuad& outCorners, FixedQuad& outTexture, int& outOpacity) {
  return AffineTextureSetup(source, transform, sourceRect, flipX, flipY, 1, outCorners, outTexture, outOpacity);
}

bool SmoothAffineSetup(const CImage32& source, const CDrawTransform& transform, const CIntRect* sourceRect, bool flipX,
                       bool flipY, FixedQuad& outCorners, FixedQuad& outTexture, int& outOpacity) {
  return AffineTextureSetup(source, transform, sourceRect, flipX, flipY, 0, outCorners, outTexture, outOpacity);
}

// Each worker is a thin wrapper that ties a kernel table to a smooth flag.
#define KVQ_DRAW_IMAGE(name, kernels, smooth)                                                                    \
  void name(CImage32& destination, const CImage32& source, const CDrawTransform& transform,                      \
            const CIntRect* sourceRect, const CIntRect* clip, bool flipX, bool flipY) {                          \
    DrawWithKernels(kernels, smooth, CDrawCall{destination, source, transform, sourceRect, clip, flipX, flipY}); \
  }
// kNormalSmooth must be paired with true: with false, an opaque source at opacity 128 would call
// its null half kernel.
KVQ_DRAW_IMAGE(DrawImageNormal, kNormal, false)
KVQ_DRAW_IMAGE(DrawImageAdd, kAdd, false)
KVQ_DRAW_IMAGE(DrawImageSub, kSub, false)
KVQ_DRAW_IMAGE(DrawImageMultiply, kMultiply, false)
KVQ_DRAW_IMAGE(DrawImageScreen, kScreen, false)
KVQ_DRAW_IMAGE(DrawImageOverlay, kOverlay, false)
KVQ_DRAW_IMAGE(DrawImageNormalSmooth, kNormalSmooth, true)
#undef KVQ_DRAW_IMAGE

void DrawImageGeneric(const CBlendOp& op, CImage32& destination, const CImage32& source,
                      const CDrawTransform& transform, const CIntRect* sourceRect, const CIntRect* clip, bool flipX,
                      bool flipY) {
  // Named rather than temporary because both Classify and the drawer refer to the same call.
  const CDrawCall call{destination, source, transform, sourceRect, clip, flipX, flipY};
  Classify(call, false, CGenericDrawer{op, call, false});
}

void DrawImageGenericSmooth(const CBlendOp& op, CImage32& destination, const CImage32& source,
                            const CDrawTransform& transform, const CIntRect* sourceRect, const CIntRect* clip,
                            bool flipX, bool flipY) {
  // The flag is passed twice, to Classify for the setup and to the drawer for the loop, and the
  // two have to agree.
  const CDrawCall call{destination, source, transform, sourceRect, clip, flipX, flipY};
  Classify(call, true, CGenericDrawer{op, call, true});
}

void DrawImageBlended(CImage32& destination, const CImage32& source, const CDrawTransform& transform,
                      const CIntRect* sourceRect, const CIntRect* clip, BlendMode mode, bool smooth, bool flipX,
                      bool flipY, uint32_t tint) {
  using Worker =
      void (*)(CImage32&, const CImage32&, const CDrawTransform&, const CIntRect*, const CIntRect*, bool, bool);
  // Indexed by mode - kBlendNormal, so the entries must stand in the order of the mode numbers
  // from kBlendNormal to kBlendOverlay, without gaps.
  static constexpr Worker kDirect[] = {DrawImageNormal,   DrawImageAdd,    DrawImageSub,
                                       DrawImageMultiply, DrawImageScreen, DrawImageOverlay};
  // 0xFFFF0000 tints red and 0xFF000000 tints black, but 0x00FF0000 has no alpha and 0x80FFFFFF is
  // white, so both of these draw untinted.
  const bool tinted = (tint >> 24) != 0 && (tint & 0x00FFFFFFu) != 0x00FFFFFFu;
  if (tinted) {
    // A tint wraps the mode's own operator, so even the modes with fast kernels go through the
    // generic loops. The operator is a local and needs to last only until the drawing call
    // returns.
    const CTintBlendOp op(tint, GetBlendOp(mode));
    smooth ? DrawImageGenericSmooth(op, destination, source, transform, sourceRect, clip, flipX, flipY)
           : DrawImageGeneric(op, destination, source, transform, sourceRect, clip, flipX, flipY);
  } else if (!smooth && mode >= kBlendNormal && mode <= kBlendOverlay) {
    // The range test above keeps the index within the table's six entries.
    kDirect[mode - kBlendNormal](destination, source, transform, sourceRect, clip, flipX, flipY);
  } else if (!smooth) {
    DrawImageGeneric(GetBlendOp(mode), destination, source, transform, sourceRect, clip, flipX, flipY);
  } else if (mode == kBlendNormal) {
    // Normal is the only mode with a bilinear kernel table; the other modes fall through to the
    // generic bilinear loops.
    DrawImageNormalSmooth(destination, source, transform, sourceRect, clip, flipX, flipY);
  } else {
    DrawImageGenericSmooth(GetBlendOp(mode), destination, source, transform, sourceRect, clip, flipX, flipY);
  }
}

}  // namespace kvq
