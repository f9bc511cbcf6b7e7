#pragma once

// Rows of eight pixels per AVX2 register with the lane arithmetic of the
// SSE2 rows, so that every result byte is the same: the translation kernels
// whose lanes stay within bytes (lane_rows.h) and the two passes of the
// bilinear stretch's MMX set (smooth_stretch_rows.cpp). They are compiled for
// AVX2 in a file of their own and run only where HasWideRows () holds.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "graphics/kernel_rows.h"
#include "graphics/lane_rows.h"

namespace kvq {

// True when this build has the rows and the processor runs them.
bool HasWideRows();

// The rows of the block by the op.
template <class Set, class Op>
void WideRows(const Op& op, const TranslateBlock& block);

// The rows that exist: every op whose formulas stay within bytes, in the MMX
// set and, where the op has one, the SSE set.
template <class Set, class Op>
constexpr bool kHasWideRow =
    requires { Op::kLanesStayInBytes; } && (std::is_same_v<Set, MmxSet> || Op::kHasSse);

// The bilinear stretch's interpolation along one or two source rows
// (srcRows: their first pixels; count 1 or 2) for the columns first ..
// last - 1, whose taps col0[i] and col0[i] + 1 are neighbours, by the
// weights wx[i] of their second taps, into lines[k], eight columns at a time;
// returns the first column it leaves to the caller. Pixels 0 .. readable - 1
// of each row may be read.
int WideInterpolateColumns(const std::uint32_t* const* srcRows, std::uint32_t* const* lines, int count, int readable,
                           const int* col0, const int* wx, int first, int last);

// Two interpolated lines mixed by wy and combined with the destination as
// the case asks, eight pixels at a time; returns the number of pixels done.
int WideMixLines(KernelCase kernelCase, const std::uint32_t* top, const std::uint32_t* bottom, int wy, int opacity,
                 std::uint32_t* dst, int width);

// The destination rows of a reduction to half or less, whose source rows
// serve one destination row each: row j takes source rows src[2j] (top) and
// src[2j + 1] (bottom), mixed by wy[j].
struct ReductionRows {
  const std::uint32_t* const* src;
  const int* wy;
  int count;
  std::uint32_t* dst;  // the first row's first pixel
  std::ptrdiff_t dstPitch;
};

// Both passes at once for the columns first .. last - 1 of every row, eight
// columns at a time; returns the first column it leaves to the caller.
int WideInterpolateAndMix(KernelCase kernelCase, const ReductionRows& rows, int readable, const int* col0,
                          const int* wx, int first, int last, int opacity);

}  // namespace kvq
