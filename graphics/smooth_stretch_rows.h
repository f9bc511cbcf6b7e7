#pragma once

// Row-level form of the bilinear stretch kernels, and the bilinear sample
// that the generic loops share with their plain set.

#include <cstddef>
#include <cstdint>

#include "graphics/kernel_path.h"
#include "graphics/kernel_rows.h"

namespace kvq {

struct CIntRect;

// Inclusive column and row limits of the samples, inside the picture.
struct SampleBounds {
  int xMin, yMin, xMax, yMax;
};

// A source rect whose right edge is left of the picture's right edge bounds
// the samples; otherwise (or without a rect) the whole picture does. Each
// limit is then kept inside the picture, so that no sample reads outside it.
SampleBounds MakeSampleBounds(int srcWidth, int srcHeight, const CIntRect* srcRect);

// The four taps of a sample at the 16.16 position (x, y): columns c and c + 1
// and rows r and r + 1 inside the bounds; a column or row outside them is
// clamped and taken twice, which turns the four-tap formulas into the
// one-dimensional ones exactly.
struct SampleTaps {
  std::ptrdiff_t col0, col1, row0, row1;  // row offsets in pixels
  int wx, wy;                             // weights of the second column and row
};
SampleTaps FindSampleTaps(const SampleBounds& b, std::ptrdiff_t pitch, std::int64_t x, std::int64_t y);

// The plain set's sample: ((TL (256 - wx) + TR wx) (256 - wy) + (BL (256 - wx)
// + BR wx) wy) >> 16 on each of the four bytes.
std::uint32_t SamplePlain(const std::uint32_t* origin, const SampleTaps& t);

// Destination pixel (i, j) of the block samples the source at
// (startX + i * stepX, startY + j * stepY), positions of pixel centres.
struct SmoothBlock {
  std::uint32_t* dst;
  std::ptrdiff_t dstPitch;
  int width;
  int height;
  const std::uint32_t* srcOrigin;
  std::ptrdiff_t srcPitch;
  SampleBounds bounds;
  std::int64_t startX, stepX, startY, stepY;
};

// Normal mode only; the cases are Opaque, Opacity, Alpha and AlphaOpacity.
// There is no SSE set: an SSE path takes the MMX set.
void SmoothStretchRows(KernelCase kernelCase, int opacity, KernelPath path, LaneBuild build,
                       const SmoothBlock& block);

}  // namespace kvq
