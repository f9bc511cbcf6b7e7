/*
 * Runs the pixel kernels over blocks of rows, copied one to one or stretched. RunKernel finds the
 * mode and case in a compile-time table of function pointers, one table for each block type. Its
 * entry leads to Copy for the opaque normal case and otherwise to RunOp, which picks the result
 * set, and from there to RunLanes, which picks how that set is computed. Stretch blocks are built
 * by MakeStretchBlock, which trims them so that no sample falls outside the source window.
 */
#include "graphics/kernel_rows.h"

#include <array>
#include <cstring>
#include <type_traits>

#include "foundation/assertion.h"
#include "graphics/blit_pixel_ops.h"
#include "graphics/blit_setup.h"
#include "graphics/image32.h"
#include "graphics/lane_rows.h"
#include "graphics/pixel_lanes.h"
#include "graphics/row_sources.h"
#include "graphics/wide_lane_rows.h"

namespace kvq {
namespace {

using u32 = std::uint32_t;
using namespace blit_ops;

// A Wide request falls through to the SSE2 rows when the block is a stretch, the op has no wide
// row or HasWideRows says no. With SSE2 built in, only Emulated reaches the scalar model at the
// end.
template <class Set, class Op, class Block>
void RunLanes(const Op& op, LaneBuild build, const Block& block) {
#if KVQ_HAVE_SSE2
  if constexpr (kHasWideRow<Set, Op> && std::is_same_v<Block, TranslateBlock>) {
    if (build == LaneBuild::Wide && HasWideRows()) {
      WideRows<Set>(op, block);
      return;
    }
  }
  if (build != LaneBuild::Emulated) {
    ForEachRow(block, [&](auto source, u32* dst, int width) { VectorRow<Set>(op, source, dst, width); });
    return;
  }
#else
  (void)build;
#endif
  ForEachRow(block, [&](auto source, u32* dst, int width) { EmulatedRow<Set>(op, source, dst, width); });
}

template <class Op, class Block>
void RunOp(int opacity, KernelPath path, LaneBuild build, const Block& block) {
  const Op op(opacity);
  if (path == KernelPath::Plain) {
    ForEachRow(block, [&](auto source, u32* dst, int width) { PlainRow(op, source, dst, width); });
    return;
  }
  // Decided at compile time, so an op without an SSE formula is never built with SseSet; a request
  // for Sse then runs the MMX set below.
  if constexpr (Op::kHasSse) {
    if (path == KernelPath::Sse) {
      RunLanes<SseSet>(op, build, block);
      return;
    }
  }
  RunLanes<MmxSet>(op, build, block);
}

// ---- Copies ---------------------------------------------------------------

// Every set of BlitCopy copies the four bytes of each pixel, so all take the
// library's row copy: wide moves, and non-temporal stores only for copies
// too large for the cache (streaming a picture that fits in the cache into
// memory measured well below the speed of memcpy).
void Copy(KernelPath, LaneBuild, const TranslateBlock& b) {
  const auto rowBytes = static_cast<std::size_t>(b.width) * 4;
  // Pitches step u32 pointers and so stay in pixels; only the row length is turned into bytes.
  for (int j = 0; j < b.height; ++j) std::memmove(b.dst + j * b.dstPitch, b.src + j * b.srcPitch, rowBytes);
}

// StretchImage copies pixel by pixel on every path.
void Copy(KernelPath, LaneBuild, const StretchBlock& block) {
  ForEachRow(block, [](SteppedSource source, u32* dst, int width) {
    for (int i = 0; i < width; ++i) dst[i] = source.Next();
  });
}

// ---- Tables -----------------------------------------------------------------

template <class Block>
using RunFn = void (*)(int, KernelPath, LaneBuild, const Block&);

template <class Block>
struct Runner {
  RunFn<Block> run;
  bool hasSse;
};

// A tag without pixel formulas: Run recognises it and calls Copy instead of RunOp. The flag is
// still needed, because Entry stores it in the table for HasSseSet.
struct NormalCopy {
  static constexpr bool kHasSse = true;
};

template <class Op, class Block>
void Run(int opacity, KernelPath path, LaneBuild build, const Block& block) {
  if constexpr (std::is_same_v<Op, NormalCopy>) {
    Copy(path, build, block);
  } else {
    RunOp<Op>(opacity, path, build, block);
  }
}

template <class Op, class Block>
constexpr Runner<Block> Entry() {
  return {Run<Op, Block>, Op::kHasSse};
}

constexpr int kCases = 5;

// One row per mode, columns in KernelCase order. A stretch at 128 uses the
// opacity formula, so its Half column repeats the opacity case.
template <class Block, class Opaque, class Half, class OpacityCase, class AlphaCase, class AlphaOpacityCase>
constexpr std::array<Runner<Block>, kCases> ModeRow() {
  using HalfCase = std::conditional_t<std::is_same_v<Block, StretchBlock>, OpacityCase, Half>;
  return {Entry<Opaque, Block>(), Entry<HalfCase, Block>(), Entry<OpacityCase, Block>(),
          Entry<AlphaCase, Block>(), Entry<AlphaOpacityCase, Block>()};
}

template <class Step, class Block>
constexpr std::array<Runner<Block>, kCases> AddSubRow() {
  return ModeRow<Block, AddSubOpaque<Step>, AddSubHalf<Step>, AddSubOpacity<Step>, AddSubAlpha<Step>,
                 AddSubAlphaOpacity<Step>>();
}

// Rows must follow the order of KernelMode, because FindRunner uses the enum values as indexes:
// Sub with Alpha reads row 2, column 3.
template <class Block>
constexpr std::array<std::array<Runner<Block>, kCases>, 6> kRunners = {{
    ModeRow<Block, NormalCopy, NormalHalf, NormalOpacity, NormalAlpha, NormalAlphaOpacity>(),
    AddSubRow<AddStep, Block>(),
    AddSubRow<SubStep, Block>(),
    ModeRow<Block, MultiplyOpaque, MultiplyHalf, MultiplyOpacity, MultiplyAlpha, MultiplyAlphaOpacity>(),
    ModeRow<Block, ScreenOpaque, ScreenHalf, ScreenOpacity, ScreenAlpha, ScreenAlphaOpacity>(),
    ModeRow<Block, OverlayOpaque, OverlayHalf, OverlayOpacity, OverlayAlpha, OverlayAlphaOpacity>(),
}};

template <class Block>
const Runner<Block>& FindRunner(KernelMode mode, KernelCase kernelCase) {
  KVQ_ASSERT(static_cast<size_t>(mode) < kRunners<Block>.size() && static_cast<size_t>(kernelCase) < kCases);
  return kRunners<Block>[static_cast<size_t>(mode)][static_cast<size_t>(kernelCase)];
}

template <class Block>
void RunKernel(KernelMode mode, KernelCase kernelCase, int opacity, KernelPath path, LaneBuild build,
               const Block& block) {
  if (block.width <= 0 || block.height <= 0) return;
  FindRunner<Block>(mode, kernelCase).run(opacity, path, build, block);
}

}  // namespace

bool FitStretchToSource(StretchBlock& b, const CIntRect& window) {
  // The 64-bit index keeps the products from overflowing 32 bits. The shift rounds down, so a
  // start just below zero, such as startY = -1, gives row -1 and is dropped instead of counting as
  // row 0.
  auto column = [&b](std::int64_t i) { return b.srcLeft + ((b.startX + i * b.stepX) >> 16); };
  auto row = [&b](std::int64_t j) { return (b.startY + j * b.stepY) >> 16; };
  auto outsideColumn = [&](int i) { return column(i) < window.left || column(i) >= window.right; };
  auto outsideRow = [&](int j) { return row(j) < window.top || row(j) >= window.bottom; };
  // Positions are linear in i and j, so the columns and rows inside the
  // source form one run each.
  int first = 0, last = b.width - 1;
  while (first <= last && outsideColumn(first)) ++first;
  while (last >= first && outsideColumn(last)) --last;
  int top = 0, bottom = b.height - 1;
  while (top <= bottom && outsideRow(top)) ++top;
  while (bottom >= top && outsideRow(bottom)) --bottom;
  // Also taken for a block of no width or height. The block has not been changed up to here.
  if (first > last || top > bottom) return false;
  // Whole columns move into srcLeft and only the fraction stays in startX, so the remaining
  // samples are unchanged. With srcLeft 10, startX 0x8000, stepX 0x18000 and a window starting at
  // column 12, the first pixel samples column 10 and is dropped; x becomes 0x20000, giving srcLeft
  // 12 and startX 0.
  const std::int64_t x = b.startX + std::int64_t{first} * b.stepX;
  b.srcLeft = static_cast<int>(b.srcLeft + (x >> 16));
  b.startX = static_cast<std::uint32_t>(x & 0xFFFF);
  // Row positions are absolute, so the start simply advances and srcOrigin stays where it is.
  b.startY += top * b.stepY;
  b.dst += top * b.dstPitch + first;
  b.width = last - first + 1;
  b.height = bottom - top + 1;
  return true;
}

bool MakeStretchBlock(CImage32& dst, const CImage32& src, const StretchParams& p, const CIntRect& window,
                      StretchBlock& b) {
  // The destination rect must already lie inside dst: GetRow checks nothing, and the fitting below
  // trims against the source window only. Widths serve as pitches because picture rows have no
  // padding.
  b = StretchBlock{dst.GetRow(p.dstRect.top) + p.dstRect.left,
                   dst.GetWidth(),
                   p.dstRect.Width(),
                   p.dstRect.Height(),
                   src.GetPixels(),
                   src.GetWidth(),
                   p.srcRect.left,
                   static_cast<u32>(p.startX),
                   static_cast<u32>(p.stepX),
                   p.startY,
                   p.stepY};
  return FitStretchToSource(b, window);
}

bool HasSseSet(KernelMode mode, KernelCase kernelCase) {
  // Asks the translation table because the stretch table holds the opacity op in its Half column.
  return FindRunner<TranslateBlock>(mode, kernelCase).hasSse;
}

void TranslateRows(KernelMode mode, KernelCase kernelCase, int opacity, KernelPath path, LaneBuild build,
                   const TranslateBlock& block) {
  RunKernel(mode, kernelCase, opacity, path, build, block);
}

void StretchRows(KernelMode mode, KernelCase kernelCase, int opacity, KernelPath path, LaneBuild build,
                 const StretchBlock& block) {
  // The block's type selects the stretch table. Half runs the opacity op there with the opacity
  // passed in, so that value matters even for Half.
  RunKernel(mode, kernelCase, opacity, path, build, block);
}

}  // namespace kvq
