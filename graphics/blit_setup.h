#pragma once

#include <cstdint>

#include "graphics/int_rect.h"

// The setup that every untransformed and every stretching kernel runs first:
// clipping, start pointers and row skips, and the 16.16 sampling positions.
// None of these report errors: false means there is nothing to draw.
namespace kvq {

class CImage32;

// Places the source rect (or the whole source) with its top-left corner at
// (x, y) of the destination and clips it against both pictures and the clip.
// Both output rects have the same size.
bool BlitClip(const CImage32& dst, int32_t x, int32_t y, const CImage32& src, const CIntRect* srcRect,
              const CIntRect* clip, CIntRect& outDstRect, CIntRect& outSrcRect);

// Start pointers of the clipped rects and the pixels to skip after each row.
void BlitPointers(CImage32& dst, const CImage32& src, const CIntRect& dstRect, const CIntRect& srcRect,
                  const uint32_t*& outSrc, uint32_t*& outDst, int32_t& outSrcSkip, int32_t& outDstSkip);

struct BlitParams {
  CIntRect dstRect;
  CIntRect srcRect;
  const uint32_t* src = nullptr;
  uint32_t* dst = nullptr;
  int32_t srcSkip = 0;
  int32_t dstSkip = 0;
};

// BlitClip followed by BlitPointers; false (nothing computed) when the clip leaves nothing.
bool BlitSetup(CImage32& dst, int32_t x, int32_t y, const CImage32& src, const CIntRect* srcRect,
               const CIntRect* clip, BlitParams& out);

// Results of the stretch setups. Nearest pixel: destination pixel (i, j) of
// dstRect samples row (startY + j * stepY) >> 16 and column
// srcRect.left + ((startX + i * stepX) >> 16). Bilinear: startX and startY are
// absolute 16.16 positions of pixel centres.
struct StretchParams {
  CIntRect dstRect;
  CIntRect srcRect;
  int32_t stepX = 0;
  int32_t stepY = 0;
  int32_t startX = 0;
  int32_t startY = 0;
};

// srcRect defaults to the source picture, dstArea to the destination picture.
bool StretchSetup(const CImage32& dst, const CImage32& src, const CIntRect* srcRect, const CDoubleRect* dstArea,
                  const CIntRect* clip, StretchParams& out);
bool SmoothStretchSetup(const CImage32& dst, const CImage32& src, const CIntRect* srcRect,
                        const CDoubleRect* dstArea, const CIntRect* clip, StretchParams& out);

}  // namespace kvq
