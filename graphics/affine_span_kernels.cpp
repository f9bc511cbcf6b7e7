/*
 * Draws a source picture or a single colour into a four-cornered destination shape, with one
 * instantiated kernel for each combination of mode and alpha case. The named functions fix mode
 * and case, pick a kernel path on every call and go on to the Rows functions, which tests can also
 * call with a path and build of their own. Those look up a function pointer by enum value, so the
 * tables must keep enum order; the tinted blits pick their kernel directly. The kernel walks the
 * shape run by run, wraps the texels or colour in a source that yields one or four pixels at a
 * time, and passes each run to a plain, emulated-lane or SSE2 row loop.
 */
#include "graphics/affine_span_kernels.h"

#include <algorithm>
#include <array>
#include <type_traits>

#include "foundation/assertion.h"
#include "graphics/affine_pixel_ops.h"
#include "graphics/image32.h"
#include "graphics/lane_rows.h"
#include "graphics/row_sources.h"
#include "graphics/texel_runs.h"

namespace kvq {
namespace {

using u32 = std::uint32_t;
using namespace affine_ops;
using namespace texel_runs;
using blit_ops::AddStep;
using blit_ops::SubStep;

// The MMX sample is exact in 8 bits, so it travels packed like any source pixel.
struct LaneBilinearTexels : BilinearTaps {
  // Uses the emulated lanes in every build but the same BilinearLanes formula as Next4, so single
  // pixels and groups of four share one definition of the sample.
  u32 Next() {
    const Taps k = NextTaps();
    return BilinearLanes(LaneEmu::Unpack(k.tl), LaneEmu::Unpack(k.tr), LaneEmu::Unpack(k.bl), LaneEmu::Unpack(k.br),
                         LaneEmu::All(k.fx), LaneEmu::All(k.fy))
        .Pack();
  }
#if KVQ_HAVE_SSE2
  __m128i Next4() {
    // Each NextTaps call moves the position on, so the four must run in pixel order. Separate
    // initialisers guarantee that; as arguments of one call their order would be unspecified.
    const Taps a = NextTaps(), b = NextTaps(), c = NextTaps(), d = NextTaps();
    // Packs the 16-bit lanes back to bytes, a and b in the low half and c and d in the high half,
    // which keeps the pixels in memory order for a single store.
    return _mm_packus_epi16(Pair(a, b).v, Pair(c, d).v);
  }

  // Samples two pixels in one register, the first in the low four 16-bit lanes and the second in
  // the high four. The texels and the weights below must use the same layout, or one pixel would
  // be blended with the other's fractions.
  static LaneSse2 Pair(const Taps& a, const Taps& b) {
    const auto pixels = [](u32 p, u32 q) {
      // Interleaving with zero widens each byte to a 16-bit lane, so 0x80 becomes 0x0080 and
      // leaves room for the products of the blend.
      return LaneSse2{_mm_unpacklo_epi8(_mm_setr_epi32(int(p), int(q), 0, 0), _mm_setzero_si128())};
    };
    const auto weights = [](int w0, int w1) {
      const auto x = short(w0), y = short(w1);
      return LaneSse2{_mm_setr_epi16(x, x, x, x, y, y, y, y)};
    };
    return BilinearLanes(pixels(a.tl, b.tl), pixels(a.tr, b.tr), pixels(a.bl, b.bl), pixels(a.br, b.br),
                         weights(a.fx, b.fx), weights(a.fy, b.fy));
  }
#endif
};

// ---- Rows ---------------------------------------------------------------------

template <class Op, class Source>
void LaneRow(const Op& op, LaneBuild build, Source source, u32* dst, int count) {
#if KVQ_HAVE_SSE2
  // Without SSE2 at compile time this branch is gone and every build value ends in the emulated
  // row, so callers may ask for the vector build on any platform.
  if (build != LaneBuild::Emulated) {
    VectorRow<MmxSet>(op, source, dst, count);
    return;
  }
#else
  (void)build;
#endif
  EmulatedRow<MmxSet>(op, source, dst, count);
}

template <class Op, class Source>
void RunRow(const Op& op, KernelPath path, LaneBuild build, Source source, u32* dst, int count) {
  // Only Plain is told apart here. Any other path, Sse included, runs the op's Mmx arithmetic.
  if (path == KernelPath::Plain) {
    PlainRow(op, source, dst, count);
  } else {
    LaneRow(op, build, source, dst, count);
  }
}

// Stores every source pixel as it is: the opaque Normal blit and fill.
template <class Source>
void StoreRow(bool vector, Source source, u32* dst, int count) {
  // The index carries over from the vector loop to the single-pixel loop, and the source keeps its
  // own position in step. A run of 10 takes two stores of four and then two single pixels; a run
  // shorter than four is all singles.
  int i = 0;
#if KVQ_HAVE_SSE2
  if (vector) {
    for (; i + 4 <= count; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), source.Next4());
  }
#else
  (void)vector;
#endif
  for (; i < count; ++i) dst[i] = source.Next();
}

#if KVQ_HAVE_SSE2
// Non-temporal stores need a 16-byte aligned destination.
void StreamRow(u32 color, u32* dst, int count) {
  int i = 0;
  // Steps pixel by pixel to the next 16-byte boundary, at most three pixels for a 4-byte aligned
  // row. A run of 10 starting 4 bytes past a boundary is written as 3 singles, one block of 4 and
  // 3 singles. The count test matters because a short run can end before the boundary.
  for (; i < count && (reinterpret_cast<std::uintptr_t>(dst + i) & 15) != 0; ++i) dst[i] = color;
  const __m128i block = _mm_set1_epi32(int(color));
  for (; i + 4 <= count; i += 4) _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i), block);
  for (; i < count; ++i) dst[i] = color;
}
#endif

// Both conditions are needed: the plain path stays scalar even when the caller names the vector
// build.
bool IsVector(KernelPath path, LaneBuild build) {
  return path != KernelPath::Plain && build != LaneBuild::Emulated;
}

// ---- Kernel families -------------------------------------------------------------

// The opaque Normal blit copies texels on every set.
struct CopyTexel {};

// Arg is the opacity for the table kernels and the tint colour for the tinted ones; the op is
// built from it.
template <class Op, class Arg>
void Nearest(const AffineSpanParams& p, Arg arg, KernelPath path, LaneBuild build) {
  ForEachTexturedRun(p, false, [&](const TexelView& texels, const TexturedRun& run) {
    const NearestTexels source{texels, run.position};
    // CopyTexel has no constructor from arg and no pixel arithmetic, so the other branch must be
    // discarded at compile time. The texel is stored with its alpha byte unchanged.
    if constexpr (std::is_same_v<Op, CopyTexel>) {
      StoreRow(IsVector(path, build), source, run.dst, run.count);
    } else {
      RunRow(Op(arg), path, build, source, run.dst, run.count);
    }
  });
}

template <class Op>
void Smooth(const AffineSpanParams& p, int opacity, KernelPath path, LaneBuild build) {
  const Op op(opacity);
  ForEachTexturedRun(p, true, [&](const TexelView& texels, const TexturedRun& run) {
    // RunRow cannot be used here because the sampling itself differs by path: the plain and lane
    // sources round differently, so the source type has to change together with the arithmetic.
    if (path == KernelPath::Plain) {
      PlainRow(op, PlainBilinearTexels{{texels, run.position}}, run.dst, run.count);
    } else {
      LaneRow(op, build, LaneBilinearTexels{{texels, run.position}}, run.dst, run.count);
    }
  });
}

template <class Op>
void Fill(const AffineFillParams& p, u32 color, KernelPath path, LaneBuild build) {
  // Built once for all runs, since the constructor does the per-colour work. For FillNormalAlpha
  // with alpha 128 and red 255, scaled red is (255 * 128) >> 8 = 127, and a destination red of 200
  // becomes ((200 * 128) >> 8) + 127 = 227.
  const Op op(color);
  ForEachFillRun(p, [&](u32* dst, int count) { RunRow(op, path, build, ConstantSource{color}, dst, count); });
}

// Two pixels per store on the MMX set; non-temporal stores on the SSE set.
void FillStore(const AffineFillParams& p, u32 color, KernelPath path, LaneBuild build) {
#if KVQ_HAVE_SSE2
  // An emulated build with the Sse path falls through to the single-pixel stores below. Every
  // route writes the same colour, alpha byte included.
  if (IsVector(path, build) && path == KernelPath::Sse) {
    ForEachFillRun(p, [&](u32* dst, int count) { StreamRow(color, dst, count); });
    // Non-temporal stores are weakly ordered; one fence after the last run orders them all before
    // any later store.
    _mm_sfence();
    return;
  }
#endif
  ForEachFillRun(p, [&](u32* dst, int count) { StoreRow(IsVector(path, build), ConstantSource{color}, dst, count); });
}

// ---- Tables --------------------------------------------------------------------

using BlitFn = void (*)(const AffineSpanParams&, int, KernelPath, LaneBuild);
using FillFn = void (*)(const AffineFillParams&, u32, KernelPath, LaneBuild);

// Columns: opaque, opacity, alpha, alpha with opacity.
template <class Opaque, class OpacityCase, class AlphaCase, class AlphaOpacityCase>
constexpr std::array<BlitFn, 4> ModeRow() {
  // Instantiating with int gives each Nearest the exact BlitFn signature. The order must match the
  // column numbers returned by CaseColumn.
  return {Nearest<Opaque, int>, Nearest<OpacityCase, int>, Nearest<AlphaCase, int>, Nearest<AlphaOpacityCase, int>};
}

template <class Step>
constexpr std::array<BlitFn, 4> AddSubRow() {
  // These names resolve through affine_ops, so the alpha column gets the type that replaces Mmx
  // there, not its base in blit_ops.
  return ModeRow<AddSubOpaque<Step>, AddSubOpacity<Step>, AddSubAlpha<Step>, AddSubAlphaOpacity<Step>>();
}

// Rows in KernelMode order.
constexpr std::array<std::array<BlitFn, 4>, 6> kNearest = {{
    ModeRow<CopyTexel, NormalOpacity, NormalAlpha, NormalAlphaOpacity>(),
    AddSubRow<AddStep>(),
    AddSubRow<SubStep>(),
    ModeRow<MultiplyOpaque, MultiplyOpacity, MultiplyAlpha, MultiplyAlphaOpacity>(),
    ModeRow<ScreenOpaque, ScreenOpacity, ScreenAlpha, ScreenAlphaOpacity>(),
    ModeRow<OverlayOpaque, OverlayOpacity, OverlayAlpha, OverlayAlphaOpacity>(),
}};

// Uses the same columns as ModeRow. Only Normal has bilinear kernels, so there is no mode index.
constexpr std::array<BlitFn, 4> kSmooth = {Smooth<SmoothOpaque>, Smooth<SmoothOpacity>, Smooth<SmoothAlpha>,
                                           Smooth<SmoothAlphaOpacity>};

// In AffineFill order.
constexpr std::array<FillFn, 7> kFills = {FillStore,
                                          Fill<FillNormalAlpha>,
                                          Fill<FillAddSub<AddStep>>,
                                          Fill<FillAddSub<SubStep>>,
                                          Fill<FillMultiply>,
                                          Fill<FillScreen>,
                                          Fill<FillOverlay>};

size_t CaseColumn(KernelCase kernelCase) {
  switch (kernelCase) {
    case KernelCase::Opaque:
      return 0;
    // Half shares the opacity column and still uses the opacity the caller passes; no fixed half
    // is put in its place.
    case KernelCase::Half:
    case KernelCase::Opacity:
      return 1;
    case KernelCase::Alpha:
      return 2;
    case KernelCase::AlphaOpacity:
      return 3;
  }
  // A value not listed above draws as opaque, so the result is a valid column in every case.
  return 0;
}

// The ops count on 0 to 255. With alpha 255, opacity 255 gives strength (255 * 256) >> 8 = 255,
// while an unclamped 300 would give 299 and push the blend weights out of range.
int ClampOpacity(int opacity) { return std::clamp(opacity, 0, 255); }

// The named kernels: the result set chosen per call, drawn by the vector build.
void Blit(KernelMode mode, KernelCase kernelCase, const AffineSpanParams& p, int opacity = 255) {
  AffineBlitRows(mode, kernelCase, p, opacity, ChooseKernelPath(), LaneBuild::Vector);
}

void BlitSmooth(KernelCase kernelCase, const AffineSpanParams& p, int opacity = 255) {
  AffineBlitSmoothRows(kernelCase, p, opacity, ChooseKernelPath(), LaneBuild::Vector);
}

void FillWith(AffineFill fill, const AffineFillParams& p, u32 color) {
  // FillStore is the only fill that tests for KernelPath::Sse, so only Normal uses the chooser
  // that takes SSE into account.
  const KernelPath path = fill == AffineFill::Normal ? ChooseKernelPathWithSse() : ChooseKernelPath();
  AffineFillRows(fill, p, color, path, LaneBuild::Vector);
}

constexpr u32 kOpaque = 0xFF000000;

}  // namespace

void AffineBlitRows(KernelMode mode, KernelCase kernelCase, const AffineSpanParams& p, int opacity, KernelPath path,
                    LaneBuild build) {
  KVQ_ASSERT(size_t(mode) < kNearest.size() && CaseColumn(kernelCase) < kNearest[0].size());
  // The mode's numeric value is the row, so a new KernelMode needs its row at the same position in
  // kNearest.
  kNearest[size_t(mode)][CaseColumn(kernelCase)](p, ClampOpacity(opacity), path, build);
}

void AffineBlitSmoothRows(KernelCase kernelCase, const AffineSpanParams& p, int opacity, KernelPath path,
                          LaneBuild build) {
  KVQ_ASSERT(CaseColumn(kernelCase) < kSmooth.size());
  kSmooth[CaseColumn(kernelCase)](p, ClampOpacity(opacity), path, build);
}

// Stays outside the tables because its argument is a 32-bit colour, not an opacity, and must not
// be clamped. Without source alpha, each drawn pixel is replaced by the tinted texel whatever its
// alpha byte holds.
void AffineBlitTintedRows(bool sourceHasAlpha, const AffineSpanParams& p, uint32_t tint, KernelPath path,
                          LaneBuild build) {
  if (sourceHasAlpha) {
    Nearest<NormalTintedAlpha>(p, tint, path, build);
  } else {
    Nearest<NormalTinted>(p, tint, path, build);
  }
}

void AffineFillRows(AffineFill fill, const AffineFillParams& p, uint32_t color, KernelPath path, LaneBuild build) {
  // The enumerator is the index, so AffineFill and kFills must be extended together and in the
  // same order.
  kFills[size_t(fill)](p, color, path, build);
}

void AffineBlitNormal(const AffineSpanParams& p) { Blit(KernelMode::Normal, KernelCase::Opaque, p); }
void AffineBlitNormalOpacity(const AffineSpanParams& p, int o) { Blit(KernelMode::Normal, KernelCase::Opacity, p, o); }
void AffineBlitNormalAlpha(const AffineSpanParams& p) { Blit(KernelMode::Normal, KernelCase::Alpha, p); }
// The two factors join into one strength: texel alpha 128 with o = 127 gives (128 * 128) >> 8 =
// 64. A strength of 0 leaves the destination colour as it is.
void AffineBlitNormalAlphaOpacity(const AffineSpanParams& p, int o) {
  Blit(KernelMode::Normal, KernelCase::AlphaOpacity, p, o);
}
void AffineBlitAdd(const AffineSpanParams& p) { Blit(KernelMode::Add, KernelCase::Opaque, p); }
void AffineBlitAddOpacity(const AffineSpanParams& p, int o) { Blit(KernelMode::Add, KernelCase::Opacity, p, o); }
void AffineBlitAddAlpha(const AffineSpanParams& p) { Blit(KernelMode::Add, KernelCase::Alpha, p); }
void AffineBlitAddAlphaOpacity(const AffineSpanParams& p, int o) { Blit(KernelMode::Add, KernelCase::AlphaOpacity, p, o); }
void AffineBlitSub(const AffineSpanParams& p) { Blit(KernelMode::Sub, KernelCase::Opaque, p); }
void AffineBlitSubOpacity(const AffineSpanParams& p, int o) { Blit(KernelMode::Sub, KernelCase::Opacity, p, o); }
void AffineBlitSubAlpha(const AffineSpanParams& p) { Blit(KernelMode::Sub, KernelCase::Alpha, p); }
void AffineBlitSubAlphaOpacity(const AffineSpanParams& p, int o) { Blit(KernelMode::Sub, KernelCase::AlphaOpacity, p, o); }
void AffineBlitMultiply(const AffineSpanParams& p) { Blit(KernelMode::Multiply, KernelCase::Opaque, p); }
void AffineBlitMultiplyOpacity(const AffineSpanParams& p, int o) {
  Blit(KernelMode::Multiply, KernelCase::Opacity, p, o);
}
void AffineBlitMultiplyAlpha(const AffineSpanParams& p) { Blit(KernelMode::Multiply, KernelCase::Alpha, p); }
void AffineBlitMultiplyAlphaOpacity(const AffineSpanParams& p, int o) {
  Blit(KernelMode::Multiply, KernelCase::AlphaOpacity, p, o);
}
void AffineBlitScreen(const AffineSpanParams& p) { Blit(KernelMode::Screen, KernelCase::Opaque, p); }
void AffineBlitScreenOpacity(const AffineSpanParams& p, int o) { Blit(KernelMode::Screen, KernelCase::Opacity, p, o); }
void AffineBlitScreenAlpha(const AffineSpanParams& p) { Blit(KernelMode::Screen, KernelCase::Alpha, p); }
void AffineBlitScreenAlphaOpacity(const AffineSpanParams& p, int o) {
  Blit(KernelMode::Screen, KernelCase::AlphaOpacity, p, o);
}
void AffineBlitOverlay(const AffineSpanParams& p) { Blit(KernelMode::Overlay, KernelCase::Opaque, p); }
void AffineBlitOverlayOpacity(const AffineSpanParams& p, int o) {
  Blit(KernelMode::Overlay, KernelCase::Opacity, p, o);
}
void AffineBlitOverlayAlpha(const AffineSpanParams& p) { Blit(KernelMode::Overlay, KernelCase::Alpha, p); }
void AffineBlitOverlayAlphaOpacity(const AffineSpanParams& p, int o) {
  Blit(KernelMode::Overlay, KernelCase::AlphaOpacity, p, o);
}

void AffineBlitNormalSmooth(const AffineSpanParams& p) { BlitSmooth(KernelCase::Opaque, p); }
void AffineBlitNormalSmoothOpacity(const AffineSpanParams& p, int o) { BlitSmooth(KernelCase::Opacity, p, o); }
void AffineBlitNormalSmoothAlpha(const AffineSpanParams& p) { BlitSmooth(KernelCase::Alpha, p); }
void AffineBlitNormalSmoothAlphaOpacity(const AffineSpanParams& p, int o) {
  BlitSmooth(KernelCase::AlphaOpacity, p, o);
}

void AffineBlitNormalTinted(const AffineSpanParams& p, uint32_t tint) {
  AffineBlitTintedRows(false, p, tint, ChooseKernelPath(), LaneBuild::Vector);
}
void AffineBlitNormalTintedAlpha(const AffineSpanParams& p, uint32_t tint) {
  AffineBlitTintedRows(true, p, tint, ChooseKernelPath(), LaneBuild::Vector);
}

void AffineFillNormal(const AffineFillParams& p, uint32_t c) { FillWith(AffineFill::Normal, p, c); }
void AffineFillNormalAlpha(const AffineFillParams& p, uint32_t c) { FillWith(AffineFill::NormalAlpha, p, c); }
void AffineFillAdd(const AffineFillParams& p, uint32_t c) { FillWith(AffineFill::Add, p, c); }
void AffineFillSub(const AffineFillParams& p, uint32_t c) { FillWith(AffineFill::Sub, p, c); }
// The colour becomes a factor per channel before drawing. Alpha 0 gives a factor of 255, not 256,
// so a destination channel of 200 still drops to (200 * 255) >> 8 = 199.
void AffineFillMultiply(const AffineFillParams& p, uint32_t c) { FillWith(AffineFill::Multiply, p, c); }
void AffineFillScreen(const AffineFillParams& p, uint32_t c) { FillWith(AffineFill::Screen, p, c); }
void AffineFillOverlay(const AffineFillParams& p, uint32_t c) { FillWith(AffineFill::Overlay, p, c); }
// Whatever alpha the caller passes is overwritten with 255. The scaling still divides by 256, so a
// colour channel of 255 takes part as (255 * 255) >> 8 = 254.
void AffineFillAddOpaque(const AffineFillParams& p, uint32_t c) { AffineFillAdd(p, c | kOpaque); }
void AffineFillSubOpaque(const AffineFillParams& p, uint32_t c) { AffineFillSub(p, c | kOpaque); }
void AffineFillMultiplyOpaque(const AffineFillParams& p, uint32_t c) { AffineFillMultiply(p, c | kOpaque); }
void AffineFillScreenOpaque(const AffineFillParams& p, uint32_t c) { AffineFillScreen(p, c | kOpaque); }
void AffineFillOverlayOpaque(const AffineFillParams& p, uint32_t c) { AffineFillOverlay(p, c | kOpaque); }

}  // namespace kvq
