/*
 * Draws one frame of a transition in which a picture or a colour gives way to another picture, to
 * a colour or to nothing. The entry points first settle the ends of the progress with a plain
 * draw, a fill or no drawing at all, then check their pictures and prepare an operator that knows
 * the progress. DrawByForm classifies the transform, runs the matching setup and calls Translate,
 * Stretch or Affine on a drawer, a small struct that carries the call's arguments and picks the
 * pixel loop. Drawers hold references to the caller's locals, so they serve only within that one
 * call.
 */
#include "graphics/cross_fade_blended.h"

#include "graphics/affine_span_kernels.h"
#include "graphics/blend_loops.h"
#include "graphics/blend_op.h"
#include "graphics/draw_image_blended.h"
#include "graphics/draw_transform.h"
#include "graphics/fill_blended.h"
#include "graphics/image32.h"
#include "graphics/rule_mask_kernels.h"

namespace kvq {

namespace {

using u32 = uint32_t;

constexpr u32 kNoTint = 0xFFFFFFFF;

bool Valid(const CImage32& image) { return image.IsValid() && image.GetPixels(); }

// A width below one rule level would divide by zero: it is a hard edge.
int32_t HoldWidth(int32_t softEdgeWidth) { return softEdgeWidth < 1 ? 1 : softEdgeWidth; }

// The colour's alpha at the drawing opacity.
int ColorStrength(u32 color, int opacity) { return (int(color >> 24) * (opacity + 1)) >> 8; }

// Hands the drawing of the first picture to the drawer's form with that
// form's setup: a translation at the rounded position (unless translations
// are drawn as stretches), a stretch onto the unrounded area, or the affine
// mapping of a rotation, shear or mirror.
template <class Drawer>
void DrawByForm(const CImage32& source, const CDrawTransform& transform, const CIntRect* sourceRect, bool smooth,
                bool translationsAsStretches, const Drawer& drawer) {
  // Each setup fills in the opacity along with its geometry, so the drawers take the opacity as an
  // argument and the two-picture operators can only be made after the setup has run. When a setup
  // returns false the drawer is not called and nothing is drawn.
  int opacity = 0;
  if (transform.IsTranslationOnly() && !translationsAsStretches) {
    CIntRect rect;
    if (TranslationSetup(source, transform, sourceRect, rect, opacity)) drawer.Translate(rect.left, rect.top, opacity);
  } else if (!transform.HasRotation()) {
    CDoubleRect area;
    if (StretchAreaSetup(source, transform, sourceRect, area, opacity)) drawer.Stretch(area, opacity);
  } else {
    FixedQuad corners, texture;
    const bool drawable =
        smooth ? SmoothAffineSetup(source, transform, sourceRect, false, false, corners, texture, opacity)
               : AffineSetup(source, transform, sourceRect, false, false, corners, texture, opacity);
    if (drawable) drawer.Affine(corners, texture, opacity);
  }
}

// Two pictures in step through a two-picture operator made for the opacity.
template <class MakeOp>
struct CTwoPictureDrawer {
  CImage32& dst;
  const CImage32& first;
  const CIntRect* sourceRect;
  const CIntRect* clip;
  const CImage32& second;
  bool smooth;
  // Called with the opacity that the setup found; the operator it returns lives for the one loop
  // call it is passed to.
  MakeOp makeOp;

  // The smooth flag plays no part here, because the position is already whole pixels. Smooth
  // translations that must keep their fraction have to be sent to Stretch by DrawByForm instead.
  void Translate(int32_t x, int32_t y, int opacity) const {
    CrossTranslateGeneric(makeOp(opacity), dst, x, y, clip, first, sourceRect, second, x, y);
  }
  void Stretch(const CDoubleRect& area, int opacity) const {
    if (smooth) {
      CrossStretchSmoothGeneric(makeOp(opacity), dst, &area, clip, first, sourceRect, second);
    } else {
      CrossStretchGeneric(makeOp(opacity), dst, &area, clip, first, sourceRect, second);
    }
  }
  void Affine(const FixedQuad& corners, const FixedQuad& texture, int opacity) const {
    const AffineSpanParams p{&dst, corners, clip, &first, texture};
    if (smooth) {
      CrossAffineSmoothGeneric(makeOp(opacity), p, second);
    } else {
      CrossAffineGeneric(makeOp(opacity), p, second);
    }
  }
};

// One picture through an operator, at the strength of a colour's alpha at
// the opacity (times the picture's alpha when that counts).
struct COnePictureDrawer {
  CImage32& dst;
  const CImage32& source;
  // A reference where the two-picture drawer has a pointer: both callers pass an area already cut
  // to the picture, so there is no null case.
  const CIntRect& sourceRect;
  const CIntRect* clip;
  const CBlendOp& op;
  // Only the alpha is used in this struct. The red, green and blue reach the pixels through op, or
  // through CColorRuleDrawer, which reads them from here.
  u32 color;
  bool sourceAlpha;

  // Alpha 128 at opacity 255 gives 128 * 256 >> 8 = 128, and at opacity 127 it gives 128 * 128 >>
  // 8 = 64.
  const CAlphaSource& Strength(int opacity) const { return GetAlphaSource(sourceAlpha, ColorStrength(color, opacity)); }
  void Translate(int32_t x, int32_t y, int opacity) const {
    BlendTranslateGeneric(Strength(opacity), op, dst, x, y, clip, source, &sourceRect);
  }
  void Stretch(const CDoubleRect& area, int opacity) const {
    BlendStretchGeneric(Strength(opacity), op, dst, &area, clip, source, &sourceRect);
  }
  void Affine(const FixedQuad& corners, const FixedQuad& texture, int opacity) const {
    BlendAffineGeneric(Strength(opacity), op, AffineSpanParams{&dst, corners, clip, &source, texture});
  }
};

// Rule transitions of a picture: the Normal mode's rule kernels for
// translations without smoothing, the two-picture loops otherwise.
template <class Pair>
struct CRuleDrawer {
  const Pair& pair;
  // True only in Normal mode without smoothing, since the kernels are given neither a blend
  // operator nor a smoothing flag.
  bool kernels;
  int32_t softEdge;
  double progress;

  void Translate(int32_t x, int32_t y, int opacity) const {
    if (!kernels) {
      pair.Translate(x, y, opacity);
      return;
    }
    const CImage32& src = pair.first;
    // Alpha is tested first because that kernel takes the opacity as well. Only sources without
    // alpha are split by opacity, with 255 going to the kernel that has no opacity argument.
    if (src.HasAlpha()) {
      RuleMaskBlitAlpha(pair.dst, x, y, src, pair.sourceRect, pair.clip, pair.second, softEdge, x, y, progress,
                        opacity);
    } else if (opacity == 255) {
      RuleMaskBlit(pair.dst, x, y, src, pair.sourceRect, pair.clip, pair.second, softEdge, x, y, progress);
    } else {
      RuleMaskBlitOpacity(pair.dst, x, y, src, pair.sourceRect, pair.clip, pair.second, softEdge, x, y, progress,
                          opacity);
    }
  }
  void Stretch(const CDoubleRect& area, int opacity) const { pair.Stretch(area, opacity); }
  void Affine(const FixedQuad& corners, const FixedQuad& texture, int opacity) const {
    pair.Affine(corners, texture, opacity);
  }
};

// Rule transitions of a colour: the rule picture in the source's place, the
// colour-rule loop for translations.
struct CColorRuleDrawer {
  const COnePictureDrawer& one;
  // The bare blend mode, for the translation loop, which is given the edge and progress
  // separately. The operator in one.op already contains both, so passing that one to the loop
  // would apply the rule twice.
  const CBlendOp& mode;
  int32_t softEdge;
  double progress;

  void Translate(int32_t x, int32_t y, int opacity) const {
    // The strength replaces the colour's alpha byte, as this loop has no opacity argument:
    // 0x80FF0000 at opacity 127 becomes 0x40FF0000.
    const u32 color = (one.color & 0x00FFFFFF) | u32(ColorStrength(one.color, opacity)) << 24;
    ColorRuleTranslateGeneric(mode, one.dst, x, y, one.clip, color, one.source, &one.sourceRect, softEdge, progress);
  }
  void Stretch(const CDoubleRect& area, int opacity) const { one.Stretch(area, opacity); }
  void Affine(const FixedQuad& corners, const FixedQuad& texture, int opacity) const {
    one.Affine(corners, texture, opacity);
  }
};

}  // namespace

void CrossFadeBlended(CImage32& destination, const CImage32& a, const CDrawTransform& transform,
                      const CIntRect* sourceRect, const CIntRect* clip, BlendMode mode, bool smooth, const CImage32& b,
                      double progress) {
  // Written as a negated comparison so that a progress that is not a number lands here too; it
  // then fails the >= 1 test and draws picture A.
  if (!(progress > 0) || progress >= 1) {
    DrawImageBlended(destination, progress >= 1 ? b : a, transform, sourceRect, clip, mode, smooth, false, false,
                     kNoTint);
    return;
  }
  if (!transform.IsVisible() || !Valid(destination) || !Valid(a) || !Valid(b)) return;
  const CBlendOp& op = GetBlendOp(mode);
  // A factory, because the opacity is not known until DrawByForm has run its setup. Alpha counts
  // as soon as either picture has it, and the two flags tell the operator which of them does.
  const auto makeOp = [&](int opacity) {
    return CCrossFadeOp(op, GetAlphaSource(a.HasAlpha() || b.HasAlpha(), opacity), progress, a.HasAlpha(),
                        b.HasAlpha());
  };
  // The second smooth is the translationsAsStretches argument: a smoothed translation goes through
  // the smooth stretch and keeps its fractional position.
  DrawByForm(a, transform, sourceRect, smooth, smooth,
             CTwoPictureDrawer<decltype(makeOp)>{destination, a, sourceRect, clip, b, smooth, makeOp});
}

void CrossFadeColorBlended(CImage32& destination, uint32_t color, const CDrawTransform& transform, int32_t width,
                           int32_t height, const CIntRect* clip, BlendMode mode, const CImage32& picture,
                           double progress) {
  const CIntRect whole{0, 0, width, height};
  if (!(progress > 0)) {
    DrawImageBlended(destination, picture, transform, &whole, clip, mode, false, false, false, kNoTint);
    return;
  }
  if (progress >= 1) {
    FillBlended(destination, color, transform, width, height, clip, mode);
    return;
  }
  // Between the ends only the overlap of the requested size and the picture is drawn: 100 x 80
  // over a 64 x 64 picture leaves 64 x 64. Without an overlap there is nothing to mix.
  CIntRect area;
  if (!transform.IsVisible() || !Valid(destination) || !Valid(picture) ||
      !IntersectIntRects(area, whole, picture.GetRect())) {
    return;
  }
  // The operator gets the full colour, while the drawer uses the colour's alpha for the strength.
  // It is a named local because the drawer keeps a reference to it.
  const CColorFadeBlendOp op(GetBlendOp(mode), progress, color);
  DrawByForm(picture, transform, &area, false, false,
             COnePictureDrawer{destination, picture, area, clip, op, color, picture.HasAlpha()});
}

void RuleTransitionBlended(CImage32& destination, const CImage32& source, const CDrawTransform& transform,
                           const CIntRect* sourceRect, const CIntRect* clip, BlendMode mode, bool smooth,
                           const CImage32& rule, int32_t softEdgeWidth, double progress) {
  if (!(progress > 0)) {
    DrawImageBlended(destination, source, transform, sourceRect, clip, mode, smooth, false, false, kNoTint);
    return;
  }
  if (progress >= 1 || !transform.IsVisible() || !Valid(destination) || !Valid(source) || !Valid(rule)) return;
  // Held to at least 1 once, before the value goes to both the operator and the kernels, so
  // neither path sees a zero width.
  const int32_t width = HoldWidth(softEdgeWidth);
  const CBlendOp& op = GetBlendOp(mode);
  // Only the source's alpha is asked for; the rule picture supplies levels, not coverage.
  const auto makeOp = [&](int opacity) {
    return CRuleFadeOp(op, GetAlphaSource(source.HasAlpha(), opacity), width, progress);
  };
  const CTwoPictureDrawer<decltype(makeOp)> pair{destination, source, sourceRect, clip, rule, smooth, makeOp};
  // Translations stay translations even when smooth, unlike in CrossFadeBlended: the position is
  // rounded, and smoothing only switches from the kernels to the two-picture loop.
  DrawByForm(source, transform, sourceRect, smooth, false,
             CRuleDrawer<decltype(pair)>{pair, mode == kBlendNormal && !smooth, width, progress});
}

void RuleTransitionColorBlended(CImage32& destination, uint32_t color, const CDrawTransform& transform, int32_t width,
                                int32_t height, const CIntRect* clip, BlendMode mode, const CImage32& rule,
                                int32_t softEdgeWidth, double progress) {
  if (!(progress > 0)) {
    FillBlended(destination, color, transform, width, height, clip, mode);
    return;
  }
  // The rule stands in the source's place, so the colour is drawn only where the requested area
  // and the rule picture overlap.
  CIntRect area;
  if (progress >= 1 || !transform.IsVisible() || !Valid(destination) || !Valid(rule) ||
      !IntersectIntRects(area, CIntRect{0, 0, width, height}, rule.GetRect())) {
    return;
  }
  const int32_t edge = HoldWidth(softEdgeWidth);
  // Two operators are needed: the bare mode for the translation loop, and the one wrapping it with
  // edge and progress for stretches and affine mappings.
  const CBlendOp& modeOp = GetBlendOp(mode);
  const CColorRuleBlendOp op(modeOp, edge, progress, color);
  // The rule picture's own alpha never counts.
  const COnePictureDrawer one{destination, rule, area, clip, op, color, false};
  DrawByForm(rule, transform, &area, false, false, CColorRuleDrawer{one, modeOp, edge, progress});
}

}  // namespace kvq
