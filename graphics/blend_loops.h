#pragma once

#include <cstdint>

#include "graphics/affine_span_kernels.h"
#include "graphics/int_rect.h"
#include "graphics/span_table.h"

// The generic blend loops: the modes without a kernel of their own, tinted
// drawing, cross-fades and rule transitions. Each loop finds its pixels like
// the matching kernel (translation, nearest or bilinear stretch, rectangle)
// and hands each one to an operator, with the strength from a strength
// source: 255 the full form, 1 to 254 the partial form, 0 or less nothing.
// Rows are visited top to bottom, pixels left to right. The loops keep no
// state and draw nothing from or into a picture that is not valid.
namespace kvq {

class CAlphaSource;
class CBlendOp;
class CCrossBlendOp;
class CImage32;

// The source rect's top-left pixel lands on (x, y).
void BlendTranslateGeneric(const CAlphaSource& src, const CBlendOp& op, CImage32& destination, int32_t x, int32_t y,
                           const CIntRect* clip, const CImage32& source, const CIntRect* sourceRect);
// The source rect scaled onto the area: nearest pixel, or bilinear samples.
void BlendStretchGeneric(const CAlphaSource& src, const CBlendOp& op, CImage32& destination, const CDoubleRect* area,
                         const CIntRect* clip, const CImage32& source, const CIntRect* sourceRect);
void BlendStretchSmoothGeneric(const CAlphaSource& src, const CBlendOp& op, CImage32& destination,
                               const CDoubleRect* area, const CIntRect* clip, const CImage32& source,
                               const CIntRect* sourceRect);

// Fills rect ∩ clip with the colour, whose alpha byte is the strength; the
// operator gets the colour with alpha byte 0.
void FillRectGeneric(const CBlendOp& op, CImage32& destination, const CIntRect& rect, const CIntRect* clip,
                     uint32_t color);

// Draws the colour where the rule picture's blue byte lets it through at the
// progress (0 to 1), with a soft edge of the given width in rule levels; the
// colour's alpha byte is the strength. The rule rect's top-left lands on (x, y).
void ColorRuleTranslateGeneric(const CBlendOp& op, CImage32& destination, int32_t x, int32_t y,
                               const CIntRect* clip, uint32_t color, const CImage32& rule, const CIntRect* ruleRect,
                               int softEdgeWidth, double progress);

// Two pictures in step: A's source rect at (x, y) and B's top-left at
// (bx, by), over the part where both lie.
void CrossTranslateGeneric(const CCrossBlendOp& op, CImage32& destination, int32_t x, int32_t y,
                           const CIntRect* clip, const CImage32& a, const CIntRect* sourceRect, const CImage32& b,
                           int32_t bx, int32_t by);
// A's source rect, cut to B's size from its top-left, scaled onto the area
// shrunk in proportion; A's pixel and B's pixel at the same offset from
// their top-left corners go to the operator.
void CrossStretchGeneric(const CCrossBlendOp& op, CImage32& destination, const CDoubleRect* area,
                         const CIntRect* clip, const CImage32& a, const CIntRect* sourceRect, const CImage32& b);
void CrossStretchSmoothGeneric(const CCrossBlendOp& op, CImage32& destination, const CDoubleRect* area,
                               const CIntRect* clip, const CImage32& a, const CIntRect* sourceRect,
                               const CImage32& b);

// Through the spans of an affine mapping (span_table.h). Texels outside the
// source picture are never read: the pixels that would need them are not
// drawn.
void BlendAffineGeneric(const CAlphaSource& src, const CBlendOp& op, const AffineSpanParams& p);
// Bilinear, with the taps clamped at the clamp rect's edges (the whole
// source without one).
void BlendAffineSmoothGeneric(const CAlphaSource& src, const CBlendOp& op, const AffineSpanParams& p,
                              const CIntRect* clampRect);
// Each texel's colour multiplied by the tint's, the strength by its alpha.
void BlendAffineTintedGeneric(const CBlendOp& op, const CAlphaSource& src, const AffineSpanParams& p, uint32_t tint);
// Each texel's colour and strength multiplied by the colour interpolated
// between the four corners.
void BlendAffineShadedGeneric(const CAlphaSource& src, const CBlendOp& op, const AffineSpanParams& p,
                              const CornerColors& colors);
// The polygon filled with the colour (its alpha the strength), or with the
// corners' colours interpolated, at the given strength times their alpha.
void FillSpansGeneric(const CBlendOp& op, const AffineFillParams& p, uint32_t color);
void FillSpansShadedGeneric(const CBlendOp& op, const AffineFillParams& p, const CornerColors& colors, int strength);
// A's texels through the spans, paired with B's texel at the same position;
// nothing where B has no pixel.
void CrossAffineGeneric(const CCrossBlendOp& op, const AffineSpanParams& p, const CImage32& b);
void CrossAffineSmoothGeneric(const CCrossBlendOp& op, const AffineSpanParams& p, const CImage32& b);

}  // namespace kvq
