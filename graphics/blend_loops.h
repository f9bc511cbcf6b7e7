#pragma once

#include <cstdint>

#include "graphics/int_rect.h"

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

}  // namespace kvq
