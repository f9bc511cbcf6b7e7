#pragma once

#include <cstdint>

#include "graphics/blend_mode.h"
#include "graphics/int_rect.h"

// Drawing calls that blend between two things by a progress from 0 to 1, one
// frame of a transition at a time: a picture fading into another picture or
// into a flat colour, and a picture or a colour area revealed or removed in
// the order of a grey rule picture (its blue byte; higher values stay
// visible longer) with a soft edge W rule levels wide.
//
// They take the transform, clip, mode and smoothing of DrawImageBlended and
// classify the transform the same way. The second picture (B, or the rule)
// is paired pixel by pixel with the first: in translations it is placed with
// its top-left where the source rect's top-left lands; in stretches and
// affine mappings it is read at the first picture's coordinates, and pixels
// with no counterpart in it are not drawn. Progress at or below 0 (or not a
// number) and at or above 1 draws the ends; soft-edge widths below 1 are
// taken as 1. Nothing is drawn into or from a picture that is not valid.
namespace kvq {

class CDrawTransform;
class CImage32;

// Picture A at progress 0, picture B at 1 (the source rect applies to both).
void CrossFadeBlended(CImage32& destination, const CImage32& a, const CDrawTransform& transform,
                      const CIntRect* sourceRect, const CIntRect* clip, BlendMode mode, bool smooth, const CImage32& b,
                      double progress);
// The picture's (0, 0, width, height) at progress 0, the colour filling that
// area at 1; in between the picture mixed toward the colour, at a strength
// scaled by the colour's alpha.
void CrossFadeColorBlended(CImage32& destination, uint32_t color, const CDrawTransform& transform, int32_t width,
                           int32_t height, const CIntRect* clip, BlendMode mode, const CImage32& picture,
                           double progress);
// The source at progress 0, nothing at 1.
void RuleTransitionBlended(CImage32& destination, const CImage32& source, const CDrawTransform& transform,
                           const CIntRect* sourceRect, const CIntRect* clip, BlendMode mode, bool smooth,
                           const CImage32& rule, int32_t softEdgeWidth, double progress);
// The colour filling (0, 0, width, height) at progress 0, nothing at 1.
void RuleTransitionColorBlended(CImage32& destination, uint32_t color, const CDrawTransform& transform, int32_t width,
                                int32_t height, const CIntRect* clip, BlendMode mode, const CImage32& rule,
                                int32_t softEdgeWidth, double progress);

}  // namespace kvq
