#pragma once

#include <cstdint>

#include "graphics/int_rect.h"

// One-direction blur passes. A blur is a horizontal pass into a work picture
// followed by a vertical pass from there, both of one kind: box (equal
// weights), tent (r + 1 - |o|) or quadratic ((r + 1 - |o|) squared) over the
// 2r + 1 taps o = -r .. r.
//
// A pass reads the source rect (none: the whole source, which also bounds a
// given one) and writes its blurred pixels with the rect's top-left at (x, y)
// of the destination. Taps beyond the rect repeat its edge pixels; with
// expand set they count as transparent and the output grows by r on both
// sides along the pass, so the edge fades out. When the source has
// meaningful alpha, transparent taps are skipped so that they do not darken
// their neighbours. Every output pixel inside the destination is written and
// nothing else. Radii outside 1 .. kMaxBlurRadius draw nothing.
namespace kvq {

class CImage32;

inline constexpr int32_t kMaxBlurRadius = 32767;

using BlurPass = void (*)(CImage32& destination, int32_t x, int32_t y, const CImage32& source,
                          const CIntRect* sourceRect, int32_t radius, bool expand);

void BlurBoxHorizontal(CImage32& destination, int32_t x, int32_t y, const CImage32& source, const CIntRect* sourceRect,
                       int32_t radius, bool expand);
void BlurBoxVertical(CImage32& destination, int32_t x, int32_t y, const CImage32& source, const CIntRect* sourceRect,
                     int32_t radius, bool expand);
void BlurTentHorizontal(CImage32& destination, int32_t x, int32_t y, const CImage32& source, const CIntRect* sourceRect,
                        int32_t radius, bool expand);
void BlurTentVertical(CImage32& destination, int32_t x, int32_t y, const CImage32& source, const CIntRect* sourceRect,
                      int32_t radius, bool expand);
void BlurQuadraticHorizontal(CImage32& destination, int32_t x, int32_t y, const CImage32& source,
                             const CIntRect* sourceRect, int32_t radius, bool expand);
void BlurQuadraticVertical(CImage32& destination, int32_t x, int32_t y, const CImage32& source,
                           const CIntRect* sourceRect, int32_t radius, bool expand);

}  // namespace kvq
