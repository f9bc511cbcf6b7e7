#include "graphics/wide_lane_rows.h"

#include <vector>

#include "foundation/cpu_info.h"
#include "graphics/bilinear_sample.h"
#include "graphics/blit_pixel_ops.h"
#include "graphics/row_sources.h"

// This file alone is compiled for AVX2 (see CMakeLists.txt). Everything it
// defines besides the entry points has internal linkage (the lane type lives
// in an unnamed namespace, so the formulas instantiated on it do too), so no
// AVX2 copy of a shared inline function can replace the one that processors
// without AVX2 run. The only shared inline functions it calls are the ops'
// constructors and ForOpaque, integer code without vector instructions.

#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace kvq {

#if defined(__AVX2__)

namespace {

using u32 = std::uint32_t;

// Eight pixels in two registers, laid out as LaneSse2Quad in each 128-bit
// half: `even` holds bytes 0 and 2 of each pixel, `odd` bytes 1 and 3, each
// in a 16-bit lane.
struct LaneAvx2Quad {
  __m256i even;
  __m256i odd;

  static LaneAvx2Quad Splat(int colour, int alpha) {
    const auto c = static_cast<short>(colour), a = static_cast<short>(alpha);
    return {_mm256_set1_epi16(c), _mm256_set1_epi32(static_cast<int>(static_cast<std::uint16_t>(c)) |
                                                    static_cast<int>(static_cast<std::uint32_t>(a) << 16))};
  }
  static LaneAvx2Quad All(int value) {
    const __m256i v = _mm256_set1_epi16(static_cast<short>(value));
    return {v, v};
  }
  static LaneAvx2Quad Split(__m256i pixels) {
    return {_mm256_and_si256(pixels, _mm256_set1_epi16(0xFF)), _mm256_srli_epi16(pixels, 8)};
  }
  __m256i JoinBytes() const { return _mm256_or_si256(even, _mm256_slli_epi16(odd, 8)); }
};

LaneAvx2Quad operator+(const LaneAvx2Quad& a, const LaneAvx2Quad& b) {
  return {_mm256_add_epi16(a.even, b.even), _mm256_add_epi16(a.odd, b.odd)};
}
LaneAvx2Quad operator-(const LaneAvx2Quad& a, const LaneAvx2Quad& b) {
  return {_mm256_sub_epi16(a.even, b.even), _mm256_sub_epi16(a.odd, b.odd)};
}
LaneAvx2Quad operator*(const LaneAvx2Quad& a, const LaneAvx2Quad& b) {
  return {_mm256_mullo_epi16(a.even, b.even), _mm256_mullo_epi16(a.odd, b.odd)};
}
LaneAvx2Quad operator&(const LaneAvx2Quad& a, const LaneAvx2Quad& b) {
  return {_mm256_and_si256(a.even, b.even), _mm256_and_si256(a.odd, b.odd)};
}
LaneAvx2Quad Srl(const LaneAvx2Quad& a, int n) { return {_mm256_srli_epi16(a.even, n), _mm256_srli_epi16(a.odd, n)}; }
LaneAvx2Quad Sll(const LaneAvx2Quad& a, int n) { return {_mm256_slli_epi16(a.even, n), _mm256_slli_epi16(a.odd, n)}; }
LaneAvx2Quad MulHi(const LaneAvx2Quad& a, const LaneAvx2Quad& b) {
  return {_mm256_mulhi_epi16(a.even, b.even), _mm256_mulhi_epi16(a.odd, b.odd)};
}
LaneAvx2Quad CmpEq(const LaneAvx2Quad& a, const LaneAvx2Quad& b) {
  return {_mm256_cmpeq_epi16(a.even, b.even), _mm256_cmpeq_epi16(a.odd, b.odd)};
}
LaneAvx2Quad Avg(const LaneAvx2Quad& a, const LaneAvx2Quad& b) {
  return {_mm256_avg_epu16(a.even, b.even), _mm256_avg_epu16(a.odd, b.odd)};
}
// The alpha lane is the upper half of each pixel's 32 bits of `odd`.
LaneAvx2Quad BroadcastAlpha(const LaneAvx2Quad& a) {
  const __m256i lo = _mm256_shufflelo_epi16(a.odd, _MM_SHUFFLE(3, 3, 1, 1));
  const __m256i both = _mm256_shufflehi_epi16(lo, _MM_SHUFFLE(3, 3, 1, 1));
  return {both, both};
}

__m256i Load(const u32* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
void Store(u32* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

template <class Set, class Op>
[[gnu::always_inline]] inline __m256i Apply8(const Op& op, __m256i s, __m256i d) {
  return Set::Apply(op, LaneAvx2Quad::Split(s), LaneAvx2Quad::Split(d)).JoinBytes();
}

template <class Set, class Op>
[[gnu::always_inline]] inline void Blend8(const Op& op, __m256i s, u32* dst) {
  Store(dst, Apply8<Set>(op, s, Load(dst)));
}

// Eight opaque source pixels: copied, or drawn by the op's cheaper form.
template <class Set, class Op>
[[gnu::always_inline]] inline void Opaque8(const Op& op, __m256i s, u32* dst) {
  if constexpr (requires { Op::kOpaqueCopies; }) {
    Store(dst, s);
  } else {
    Blend8<Set>(op.ForOpaque(), s, dst);
  }
}

bool AlphaBytesAll(__m256i s, __m256i value) {
  constexpr unsigned kAlphaBytes = 0x88888888u;  // bit i*4+3: the alpha byte of pixel i
  return (static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(s, value))) & kAlphaBytes) == kAlphaBytes;
}

// Eight pixels: copied (or the opaque form) where all opaque, kept where all
// clear and the formula keeps the destination there, mixed otherwise.
template <class Set, class Op>
[[gnu::always_inline]] inline void Eight(const Op& op, __m256i s, u32* dst) {
  if constexpr (kTestsOpaque<Op>) {
    if (AlphaBytesAll(s, _mm256_set1_epi32(-1))) {
      Opaque8<Set>(op, s, dst);
      return;
    }
  }
  if constexpr (requires { Op::kClearKeeps; }) {
    if (AlphaBytesAll(s, _mm256_setzero_si256())) return;
  }
  Blend8<Set>(op, s, dst);
}

// Bit masks of thirty-two pixels: opaque, or clear, where the formula is
// known to copy the source or keep the destination there. The packs work
// within each 128-bit half, so the four pixels of register k's low half are
// bits 4k to 4k + 3 and those of its high half bits 16 + 4k to 19 + 4k.
struct ThirtyTwoAlphas {
  unsigned opaque = 0;
  unsigned clear = 0;
  static constexpr unsigned Register(int k) { return 0x000F000Fu << (4 * k); }
};

template <class Op>
[[gnu::always_inline]] inline ThirtyTwoAlphas ClassifyThirtyTwo(const __m256i (&s)[4]) {
  const __m256i ab = _mm256_packs_epi32(_mm256_srli_epi32(s[0], 24), _mm256_srli_epi32(s[1], 24));
  const __m256i cd = _mm256_packs_epi32(_mm256_srli_epi32(s[2], 24), _mm256_srli_epi32(s[3], 24));
  const __m256i alphas = _mm256_packus_epi16(ab, cd);
  ThirtyTwoAlphas r;
  if constexpr (kTestsOpaque<Op>) {
    r.opaque = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(alphas, _mm256_set1_epi32(-1))));
  }
  if constexpr (requires { Op::kClearKeeps; }) {
    r.clear = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(alphas, _mm256_setzero_si256())));
  }
  return r;
}

// Register k of the thirty-two, by its bits. The index is a template
// argument so that the four registers stay in registers (a loop over an
// array of them went through the stack and cost a third of a sprite row).
template <int k, class Set, class Op>
[[gnu::always_inline]] inline void RegisterOfThirtyTwo(const Op& op, const ThirtyTwoAlphas& a, __m256i s, u32* dst) {
  constexpr unsigned m = ThirtyTwoAlphas::Register(k);
  if ((a.opaque & m) == m) {
    Opaque8<Set>(op, s, dst + 8 * k);
  } else if ((a.clear & m) != m) {
    Blend8<Set>(op, s, dst + 8 * k);
  }
}

// Thirty-two pixels: whole opaque or clear runs are found with one cheap
// test each; otherwise one classification of all thirty-two picks, for each
// register of eight, a copy (or the opaque form), nothing, or the mix.
// Pictures without such runs (noise) are mixed whole after that one
// classification.
template <class Set, class Op>
[[gnu::always_inline]] inline void ThirtyTwo(const Op& op, const u32* src, u32* dst) {
  const __m256i s[4] = {Load(src), Load(src + 8), Load(src + 16), Load(src + 24)};
  if constexpr (kTestsOpaque<Op>) {
    const __m256i all = _mm256_and_si256(_mm256_and_si256(s[0], s[1]), _mm256_and_si256(s[2], s[3]));
    if (AlphaBytesAll(all, _mm256_set1_epi32(-1))) {
      for (int k = 0; k < 4; ++k) Opaque8<Set>(op, s[k], dst + 8 * k);
      return;
    }
  }
  if constexpr (requires { Op::kClearKeeps; }) {
    const __m256i any = _mm256_or_si256(_mm256_or_si256(s[0], s[1]), _mm256_or_si256(s[2], s[3]));
    if (AlphaBytesAll(any, _mm256_setzero_si256())) return;
  }
  const ThirtyTwoAlphas a = ClassifyThirtyTwo<Op>(s);
  if ((a.opaque | a.clear) == 0) {
    for (int k = 0; k < 4; ++k) Blend8<Set>(op, s[k], dst + 8 * k);
    return;
  }
  RegisterOfThirtyTwo<0, Set>(op, a, s[0], dst);
  RegisterOfThirtyTwo<1, Set>(op, a, s[1], dst);
  RegisterOfThirtyTwo<2, Set>(op, a, s[2], dst);
  RegisterOfThirtyTwo<3, Set>(op, a, s[3], dst);
}

// The last one to seven pixels of a row, by masked loads and stores: the
// lanes past the row's end are neither read nor written (nor can they fault)
// and load as zero.
template <class Set, class Op>
[[gnu::always_inline]] inline void Tail(const Op& op, const u32* src, u32* dst, int rest) {
  const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(rest), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  const auto* s = reinterpret_cast<const int*>(src);
  auto* d = reinterpret_cast<int*>(dst);
  _mm256_maskstore_epi32(d, mask, Apply8<Set>(op, _mm256_maskload_epi32(s, mask), _mm256_maskload_epi32(d, mask)));
}

}  // namespace

bool HasWideRows() { return CCpuInfo::HasAvx2(); }

template <class Set, class Op>
void WideRows(const Op& kernelOp, const TranslateBlock& block) {
  // A copy the stores to dst cannot alias, so that its lane constants stay
  // in registers across all rows.
  const Op op = kernelOp;
  const int width = block.width;
  for (int j = 0; j < block.height; ++j) {
    const u32* src = block.src + j * block.srcPitch;
    u32* dst = block.dst + j * block.dstPitch;
    int i = 0;
    if constexpr (kTakesWholeBlocks<Op>) {
      for (; i + 32 <= width; i += 32) ThirtyTwo<Set>(op, src + i, dst + i);
    }
    for (; i + 8 <= width; i += 8) Eight<Set>(op, Load(src + i), dst + i);
    const int rest = width - i;
    if (rest != 0) Tail<Set>(op, src + i, dst + i, rest);
  }
}

// ---- Bilinear stretch -----------------------------------------------------

namespace {

// Where the taps of eight columns lie, the same in every row. Near: all
// sixteen taps lie in the sixteen pixels from the first (any enlargement,
// reductions up to a half), to be picked out of one or two registers.
struct EightColumns {
  const int* col0;
  int base;
  bool near;
  bool inOneRegister;
  __m256i at, atRight;          // tap positions from the first pixel
  __m256i leftHigh, rightHigh;  // positions in the second register
};

[[gnu::always_inline]] inline EightColumns FindEightColumns(int readable, const int* col0) {
  EightColumns c;
  c.col0 = col0;
  c.base = col0[0];
  const int span = col0[7] + 2 - c.base;  // pixels from the first tap to the last
  c.near = span <= 16 && c.base + 16 <= readable;
  c.inOneRegister = span <= 8;
  if (c.near) {
    const __m256i seven = _mm256_set1_epi32(7);
    c.at = _mm256_sub_epi32(Load(reinterpret_cast<const u32*>(col0)), _mm256_set1_epi32(c.base));
    c.atRight = _mm256_add_epi32(c.at, _mm256_set1_epi32(1));
    c.leftHigh = _mm256_cmpgt_epi32(c.at, seven);
    c.rightHigh = _mm256_cmpgt_epi32(c.atRight, seven);
  }
  return c;
}

// The left and right taps of the eight columns in one row.
[[gnu::always_inline]] inline void FindEightTaps(const EightColumns& c, const u32* src, __m256i& left,
                                                 __m256i& right) {
  if (c.near) {
    const __m256i first = Load(src + c.base);
    if (c.inOneRegister) {
      left = _mm256_permutevar8x32_epi32(first, c.at);
      right = _mm256_permutevar8x32_epi32(first, c.atRight);
      return;
    }
    // The index's low three bits pick within a register; above 7 the second
    // register's pixel is taken.
    const __m256i second = Load(src + c.base + 8);
    left = _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(first, c.at), _mm256_permutevar8x32_epi32(second, c.at),
                              c.leftHigh);
    right = _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(first, c.atRight),
                               _mm256_permutevar8x32_epi32(second, c.atRight), c.rightHigh);
    return;
  }
  // Tap pairs [left right] of columns 0, 1 | 4, 5 and 2, 3 | 6, 7, then the
  // left and the right taps of all eight in column order.
  auto pairs = [&](int a, int b) {
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + c.col0[a])),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + c.col0[b])));
  };
  const __m256 a = _mm256_castsi256_ps(_mm256_inserti128_si256(_mm256_castsi128_si256(pairs(0, 1)), pairs(4, 5), 1));
  const __m256 b = _mm256_castsi256_ps(_mm256_inserti128_si256(_mm256_castsi128_si256(pairs(2, 3)), pairs(6, 7), 1));
  left = _mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
  right = _mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
}

// (left (256 - w) + right w) >> 8 of eight columns of one row, as
// left + ((right - left) w) >> 8; weights: w in both 16-bit lanes of each pixel.
[[gnu::always_inline]] inline LaneAvx2Quad InterpolateEight(const EightColumns& c, __m256i weights,
                                                            const u32* src) {
  __m256i left, right;
  FindEightTaps(c, src, left, right);
  return MixLanes(LaneAvx2Quad::Split(right), LaneAvx2Quad::Split(left), LaneAvx2Quad{weights, weights});
}

// The weights of columns i .. i + 7, each in both 16-bit lanes of its pixel.
[[gnu::always_inline]] inline __m256i EightWeights(const int* wx, int i) {
  static_assert(sizeof(int) == 4, "columns and weights are loaded as 32-bit lanes");
  const __m256i w = Load(reinterpret_cast<const u32*>(wx + i));
  return _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
}

template <int kRows>
int InterpolateColumns(const u32* const* srcRows, u32* const* lines, int readable, const int* col0, const int* wx,
                       int first, int last) {
  int i = first;
  for (; i + 8 <= last; i += 8) {
    const EightColumns c = FindEightColumns(readable, col0 + i);
    const __m256i weights = EightWeights(wx, i);
    Store(lines[0] + i, InterpolateEight(c, weights, srcRows[0]).JoinBytes());
    if constexpr (kRows == 2) Store(lines[1] + i, InterpolateEight(c, weights, srcRows[1]).JoinBytes());
  }
  return i;
}

// Eight samples, split into lanes, combined with the destination as the
// case asks.
template <KernelCase kc>
[[gnu::always_inline]] inline void StoreSamples(const LaneAvx2Quad& sample, int o, u32* dst) {
  if constexpr (kc == KernelCase::Opaque) {
    (void)o;
    Store(dst, sample.JoinBytes());
  } else {
    Store(dst, CombineLanes(kc, o, sample, LaneAvx2Quad::Split(Load(dst))).JoinBytes());
  }
}

}  // namespace

int WideInterpolateColumns(const u32* const* srcRows, u32* const* lines, int count, int readable, const int* col0,
                           const int* wx, int first, int last) {
  return count == 2 ? InterpolateColumns<2>(srcRows, lines, readable, col0, wx, first, last)
                    : InterpolateColumns<1>(srcRows, lines, readable, col0, wx, first, last);
}

namespace {

template <KernelCase kc>
int MixLines(const u32* top, const u32* bottom, int wy, int o, u32* dst, int width) {
  const LaneAvx2Quad weight = LaneAvx2Quad::All(wy);
  int i = 0;
  for (; i + 8 <= width; i += 8) {
    StoreSamples<kc>(MixLanes(LaneAvx2Quad::Split(Load(bottom + i)), LaneAvx2Quad::Split(Load(top + i)), weight), o,
                     dst + i);
  }
  return i;
}

// Both passes at once: the two rows' interpolations stay in lanes and are
// mixed straight into the destination. The column groups' tap positions are
// the same in every row, so they are found once.
template <KernelCase kc>
int InterpolateAndMix(const ReductionRows& rows, int readable, const int* col0, const int* wx, int first, int last,
                      int o) {
  struct Group {
    EightColumns c;
    __m256i weights;
  };
  std::vector<Group> groups;
  int end = first;
  for (; end + 8 <= last; end += 8) groups.push_back({FindEightColumns(readable, col0 + end), EightWeights(wx, end)});
  for (int j = 0; j < rows.count; ++j) {
    const LaneAvx2Quad weight = LaneAvx2Quad::All(rows.wy[j]);
    const u32* const top = rows.src[2 * j];
    const u32* const bottom = rows.src[2 * j + 1];
    u32* dst = rows.dst + j * rows.dstPitch + first;
    for (const Group& g : groups) {
      const LaneAvx2Quad upper = InterpolateEight(g.c, g.weights, top);
      StoreSamples<kc>(MixLanes(InterpolateEight(g.c, g.weights, bottom), upper, weight), o, dst);
      dst += 8;
    }
  }
  return end;
}

}  // namespace

int WideMixLines(KernelCase kc, const u32* top, const u32* bottom, int wy, int o, u32* dst, int width) {
  switch (kc) {
    case KernelCase::Opacity:
      return MixLines<KernelCase::Opacity>(top, bottom, wy, o, dst, width);
    case KernelCase::Alpha:
      return MixLines<KernelCase::Alpha>(top, bottom, wy, o, dst, width);
    case KernelCase::AlphaOpacity:
      return MixLines<KernelCase::AlphaOpacity>(top, bottom, wy, o, dst, width);
    default:
      return MixLines<KernelCase::Opaque>(top, bottom, wy, o, dst, width);
  }
}

int WideInterpolateAndMix(KernelCase kc, const ReductionRows& rows, int readable, const int* col0, const int* wx,
                          int first, int last, int o) {
  switch (kc) {
    case KernelCase::Opacity:
      return InterpolateAndMix<KernelCase::Opacity>(rows, readable, col0, wx, first, last, o);
    case KernelCase::Alpha:
      return InterpolateAndMix<KernelCase::Alpha>(rows, readable, col0, wx, first, last, o);
    case KernelCase::AlphaOpacity:
      return InterpolateAndMix<KernelCase::AlphaOpacity>(rows, readable, col0, wx, first, last, o);
    default:
      return InterpolateAndMix<KernelCase::Opaque>(rows, readable, col0, wx, first, last, o);
  }
}

#else

// Built without AVX2: the rows are never chosen; they would be the model's.
bool HasWideRows() { return false; }

template <class Set, class Op>
void WideRows(const Op& op, const TranslateBlock& block) {
  ForEachRow(block, [&](ContiguousSource source, std::uint32_t* dst, int width) {
    EmulatedRow<Set>(op, source, dst, width);
  });
}

int WideInterpolateColumns(const std::uint32_t* const*, std::uint32_t* const*, int, int, const int*, const int*,
                           int first, int) {
  return first;
}

int WideMixLines(KernelCase, const std::uint32_t*, const std::uint32_t*, int, int, std::uint32_t*, int) { return 0; }

int WideInterpolateAndMix(KernelCase, const ReductionRows&, int, const int*, const int*, int first, int, int) {
  return first;
}

#endif

template void WideRows<MmxSet>(const blit_ops::NormalHalf&, const TranslateBlock&);
template void WideRows<SseSet>(const blit_ops::NormalHalf&, const TranslateBlock&);
template void WideRows<MmxSet>(const blit_ops::NormalOpacity&, const TranslateBlock&);
template void WideRows<MmxSet>(const blit_ops::NormalAlpha&, const TranslateBlock&);
template void WideRows<MmxSet>(const blit_ops::NormalAlphaOpacity&, const TranslateBlock&);

}  // namespace kvq
