/*
 * Recolours pictures and combines them with coverage masks pixel by pixel. Validity and size
 * checks come before any pixel is touched, and a failed check leaves the pictures unchanged. The
 * pixel work is passed as small functions to shared loops over a whole picture, over 2 by 2 mask
 * blocks or over the inner part of a mask, while DrawAlphaMaskUnder walks its own clipped area.
 * Painting in front and behind differs only in how the two weights are found; MixChannels then
 * does the blending for both.
 */
#include "graphics/mask_operations.h"

#include <algorithm>

#include "graphics/blit_pixel_ops.h"
#include "graphics/blit_setup.h"
#include "graphics/image32.h"
#include "graphics/texel_runs.h"

namespace kvq {

namespace {

using u32 = uint32_t;
using blit_ops::Alpha;

constexpr u32 kRgb = 0x00FFFFFF;
constexpr int kMaxGrownAlpha = 192;

using texel_runs::Drawable;

bool SameSize(const CImage32& a, const CImage32& b) {
  return Drawable(a) && Drawable(b) && a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight();
}

// Computed in 64 bits so that doubling a large width cannot overflow. The exact match keeps the 2
// * x + 1 and 2 * y + 1 reads of ForEach2x2Block inside the mask.
bool DoubleSize(const CImage32& picture, const CImage32& mask) {
  return Drawable(picture) && Drawable(mask) && int64_t{mask.GetWidth()} == 2 * int64_t{picture.GetWidth()} &&
         int64_t{mask.GetHeight()} == 2 * int64_t{picture.GetHeight()};
}

template <class Fn>
void ForEachPixel(CImage32& picture, Fn fn) {
  u32* p = picture.GetPixels();
  // Treats the rows as one gapless run in ascending order; callers that step through a mask with
  // their own counter depend on that order.
  const int64_t count = int64_t{picture.GetWidth()} * picture.GetHeight();
  for (int64_t i = 0; i < count; ++i) fn(p[i]);
}

// Calls fn (pixel, coverage) for each pixel of the picture with the coverage
// of its 2 by 2 block of the mask: the block's mean, kept to the low byte.
template <class Fn>
void ForEach2x2Block(CImage32& picture, const CImage32& mask, Fn fn) {
  const int32_t width = picture.GetWidth();
  for (int32_t y = 0; y < picture.GetHeight(); ++y) {
    u32* row = picture.GetRow(y);
    const u32* upper = mask.GetRow(2 * y);
    const u32* lower = mask.GetRow(2 * y + 1);
    for (int32_t x = 0; x < width; ++x) {
      // Whole pixels are added, so the mask's upper bytes must be 0 or they would leak into the
      // mean. Four full pixels give 1020 >> 2 = 255.
      const u32 sum = upper[2 * x] + upper[2 * x + 1] + lower[2 * x] + lower[2 * x + 1];
      fn(row[x], int((sum >> 2) & 0xFF));
    }
  }
}

// Each colour channel of a and b mixed as (a * wa + b * wb) / total, the
// alpha byte set to total.
u32 MixChannels(u32 a, int wa, u32 b, int wb, int total) {
  // The weights must add up to total, which must be 1 to 255; each quotient then fits its byte.
  // Channels 200 and 100 with weights 127 and 128 give 38200 / 255 = 149.
  u32 out = u32(total) << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    const int ca = int((a >> shift) & 0xFF), cb = int((b >> shift) & 0xFF);
    out |= u32((ca * wa + cb * wb) / total) << shift;
  }
  return out;
}

// The colour in front of the pixel with coverage c.
void PaintOver(u32& pixel, int c, u32 color) {
  // Besides saving work, this keeps total above 0 for a transparent pixel, which would otherwise
  // divide by zero.
  if (c == 0) return;
  // The old pixel keeps the share of its alpha that the coverage leaves: alpha 255 under coverage
  // 128 gives f = 127 and total 255. The colour's own alpha plays no part.
  const int f = Alpha(pixel) * (255 - c) / 255;
  const int total = c + f;
  pixel = MixChannels(pixel, f, color, c, total);
}

// The colour behind the pixel with coverage c.
void PaintUnder(u32& pixel, int c, u32 color) {
  if (c == 0) return;
  const int a = Alpha(pixel);
  // The colour only fills what the pixel's alpha leaves open, so an opaque pixel is unchanged. The
  // shift rounds down: full coverage behind a transparent pixel gives 254, not 255.
  const int h = ((255 - a) * c) >> 8;
  const int total = a + h;
  // Reached with a transparent pixel and coverage 1, where 255 >> 8 is 0.
  if (total == 0) return;
  pixel = MixChannels(pixel, a, color, h, total);
}

// fn (output pixel, input pixel, input pitch) over the inner part of two
// masks of equal size, at least 3 by 3: the rect (or the whole mask) kept to
// columns 1 .. rightLimit - 1 and rows 1 .. bottomLimit - 1.
template <class Fn>
void ForEachInnerPixel(CImage32& output, const CImage32& input, const CIntRect* rect, int32_t rightLimit,
                       int32_t bottomLimit, Fn fn) {
  if (!SameSize(output, input) || output.GetWidth() < 3 || output.GetHeight() < 3) return;
  // The input must be a different picture from the output, since writing in place would feed
  // changed pixels into later means. Output pixels outside the clamped range keep their old
  // values.
  const CIntRect r = rect ? *rect : output.GetRect();
  const int32_t left = std::max(r.left, 1), right = std::min(r.right, rightLimit);
  const int32_t top = std::max(r.top, 1), bottom = std::min(r.bottom, bottomLimit);
  const int32_t pitch = input.GetWidth();
  for (int32_t y = top; y < bottom; ++y) {
    u32* out = output.GetRow(y);
    const u32* in = input.GetRow(y);
    for (int32_t x = left; x < right; ++x) out[x] = fn(in + x, pitch);
  }
}

}  // namespace

void ColorizeImage(CImage32& picture, uint32_t color) {
  if (!Drawable(picture)) return;
  const int a = Alpha(color);
  // Both special cases agree with the general formula below, which scales alpha: 200 with colour
  // alpha 128 becomes 100.
  if (a == 0) {
    picture.Fill(color, nullptr);
  } else if (a == 255) {
    ForEachPixel(picture, [&](u32& p) { p = (p & ~kRgb) | (color & kRgb); });
  } else {
    ForEachPixel(picture, [&](u32& p) { p = u32(Alpha(p) * a / 255) << 24 | (color & kRgb); });
  }
}

void AlphaToCoverage(CImage32& picture) {
  if (Drawable(picture)) ForEachPixel(picture, [](u32& p) { p >>= 24; });
}

void CoverageToColor(CImage32& mask, int32_t factor, uint32_t color) {
  if (!Drawable(mask)) return;
  const int a = Alpha(color);
  const u32 rgb = color & kRgb;
  ForEachPixel(mask, [&](u32& p) {
    const int64_t coverage = p & 0xFF;
    int64_t grown;
    if (a == 255) {
      grown = factor * coverage;
    } else {
      const int64_t d = int64_t{factor} * a * coverage;
      // 0xC100 is 193 * 256, so the shift yields at most 192. Factor 2, alpha 128 and coverage 100
      // give 25600 >> 8 = 100; a negative factor ends at 0 through the clamp.
      grown = d < 0xC100 ? d >> 8 : kMaxGrownAlpha;
    }
    p = u32(std::clamp<int64_t>(grown, 0, kMaxGrownAlpha)) << 24 | rgb;
  });
}

void DrawCoverageOver(CImage32& picture, const CImage32& mask, uint32_t color) {
  if (!SameSize(picture, mask)) return;
  const u32* m = mask.GetPixels();
  int64_t i = 0;
  ForEachPixel(picture, [&](u32& p) { PaintOver(p, int(m[i++] & 0xFF), color); });
}

void DrawCoverage2x2Over(CImage32& picture, const CImage32& mask, uint32_t color) {
  if (!DoubleSize(picture, mask)) return;
  ForEach2x2Block(picture, mask, [&](u32& p, int c) { PaintOver(p, c, color); });
}

void DrawCoverageUnder(CImage32& picture, const CImage32& mask, uint32_t color) {
  if (!SameSize(picture, mask)) return;
  const u32* m = mask.GetPixels();
  int64_t i = 0;
  ForEachPixel(picture, [&](u32& p) { PaintUnder(p, int(m[i++] & 0xFF), color); });
}

void DrawAlphaMaskUnder(CImage32& picture, int32_t x, int32_t y, const CIntRect* clip, const CImage32& mask,
                        uint32_t color) {
  if (!Drawable(picture) || !Drawable(mask)) return;
  CIntRect area, maskArea;
  if (!BlitClip(picture, x, y, mask, nullptr, clip, area, maskArea)) return;
  for (int32_t row = 0; row < area.Height(); ++row) {
    // Both rows are offset to their clipped starts, and area's size bounds the reads from the mask
    // too.
    u32* out = picture.GetRow(area.top + row) + area.left;
    const u32* m = mask.GetRow(maskArea.top + row) + maskArea.left;
    for (int32_t i = 0; i < area.Width(); ++i) PaintUnder(out[i], Alpha(m[i]), color);
  }
}

void MergeCoverage2x2ToAlpha(CImage32& picture, const CImage32& mask) {
  if (!DoubleSize(picture, mask)) return;
  // OR is exact only where the pixel's alpha was 0; otherwise bits combine, as 0x60 with 0x30
  // gives 0x70.
  ForEach2x2Block(picture, mask, [](u32& p, int c) { p |= u32(c) << 24; });
}

void Coverage2x2ToAlpha(CImage32& picture, const CImage32& mask, uint32_t color) {
  if (!DoubleSize(picture, mask)) return;
  ForEach2x2Block(picture, mask, [&](u32& p, int c) { p = color | u32(c) << 24; });
}

void SpreadCoverage8(CImage32& output, const CImage32& input, const CIntRect* rect) {
  // The limits stop one short of the last column and row because the right and lower neighbours
  // are read. The centre is left out, so a lone 255 becomes 0 and its neighbours 31.
  ForEachInnerPixel(output, input, rect, output.GetWidth() - 1, output.GetHeight() - 1,
                    [](const u32* in, int32_t pitch) {
                      const u32* up = in - pitch;
                      const u32* down = in + pitch;
                      return (up[-1] + up[0] + up[1] + in[-1] + in[1] + down[-1] + down[0] + down[1]) >> 3;
                    });
}

void SmoothCoverage2x2(CImage32& output, const CImage32& input, const CIntRect* rect) {
  // Only left and upper neighbours are read, so the last column and row may be written.
  ForEachInnerPixel(output, input, rect, output.GetWidth(), output.GetHeight(), [](const u32* in, int32_t pitch) {
    const u32* up = in - pitch;
    return (in[0] + in[-1] + up[0] + up[-1]) >> 2;
  });
}

}  // namespace kvq
