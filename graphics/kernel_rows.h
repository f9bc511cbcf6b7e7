#pragma once

// Row-level form of the translation and stretch kernels of the six direct
// modes: the named kernels (blit_kernels.h) clip and set up, then hand a block
// of rows to these with the result set chosen for the call. Tests call them
// directly to pin a result set and to compare the vector code with its
// scalar lane model.

#include <cstddef>
#include <cstdint>

#include "graphics/int_rect.h"
#include "graphics/kernel_path.h"

namespace kvq {

class CImage32;
struct StretchParams;

enum class KernelMode : std::uint8_t { Normal, Add, Sub, Multiply, Screen, Overlay };

// Source without alpha at opacity 255, 128 (translation only) or another
// opacity; source with per-pixel alpha at opacity 255 or another.
enum class KernelCase : std::uint8_t { Opaque, Half, Opacity, Alpha, AlphaOpacity };

// How an accelerated result set is computed: by SSE2 vector code, by AVX2
// code of eight pixels per register where the processor has AVX2 and the
// kernel has such rows (SSE2 otherwise), or by the scalar model of its lane
// arithmetic. All give the same pixels; builds without SSE2 always use the
// model.
enum class LaneBuild : std::uint8_t { Vector, Wide, Emulated };

// Rows of equal width; pitches are in pixels.
struct TranslateBlock {
  std::uint32_t* dst;
  std::ptrdiff_t dstPitch;
  const std::uint32_t* src;
  std::ptrdiff_t srcPitch;
  int width;
  int height;
};

// Nearest-pixel stretch: destination pixel (i, j) of the block takes source
// column srcLeft + ((startX + i * stepX) >> 16) of row (startY + j * stepY)
// >> 16, counted from srcOrigin (the source picture's first pixel).
struct StretchBlock {
  std::uint32_t* dst;
  std::ptrdiff_t dstPitch;
  int width;
  int height;
  const std::uint32_t* srcOrigin;
  std::ptrdiff_t srcPitch;
  int srcLeft;
  std::uint32_t startX;  // fraction 0 to 65535
  std::uint32_t stepX;
  std::int64_t startY;   // absolute 16.16 row position
  std::int64_t stepY;
};

// Drops the destination columns and rows at the block's edges whose source
// pixel would lie outside the window (source columns and rows, usually the
// whole source picture), and moves the start positions to match; false when
// nothing is left. The stretch setup keeps every sample inside the source;
// this keeps the kernels inside it whatever the rounding of its doubles.
bool FitStretchToSource(StretchBlock& block, const CIntRect& window);

// The block of a nearest-pixel stretch setup's results, fitted to the window.
bool MakeStretchBlock(CImage32& dst, const CImage32& src, const StretchParams& setup, const CIntRect& window,
                      StretchBlock& block);

// Whether the translation kernel of this mode and case has an SSE set.
bool HasSseSet(KernelMode mode, KernelCase kernelCase);

// The opacity is read by the opacity cases only. A path without a set of
// its own for the kernel (SSE where only MMX exists) falls back to the MMX set.
void TranslateRows(KernelMode mode, KernelCase kernelCase, int opacity, KernelPath path,
                   LaneBuild build, const TranslateBlock& block);
// Stretches have no Half case (128 uses the opacity formula) and no SSE set.
void StretchRows(KernelMode mode, KernelCase kernelCase, int opacity, KernelPath path,
                 LaneBuild build, const StretchBlock& block);

}  // namespace kvq
