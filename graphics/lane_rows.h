#pragma once

// Row drivers shared by the pixel kernels. A kernel's per-pixel arithmetic is
// an Op type with Plain (d, s) for the plain result set and Mmx (s, d) / Sse
// (s, d) lane formulas (pixel_lanes.h); a Source hands out the source pixel of
// each destination pixel in turn: Next () one pixel, Next4 () four in one
// register for the vector rows.

#include <cstdint>
#include <cstring>

#include "graphics/pixel_lanes.h"

namespace kvq {

struct MmxSet {
  template <class Op, class V>
  static V Apply(const Op& op, const V& s, const V& d) {
    return op.Mmx(s, d);
  }
};
struct SseSet {
  template <class Op, class V>
  static V Apply(const Op& op, const V& s, const V& d) {
    return op.Sse(s, d);
  }
};

template <class Op, class Source>
void PlainRow(const Op& op, Source source, std::uint32_t* dst, int width) {
  for (int i = 0; i < width; ++i) op.Plain(dst[i], source.Next());
}

template <class Set, class Op, class Source>
void EmulatedRow(const Op& op, Source source, std::uint32_t* dst, int width) {
  for (int i = 0; i < width; ++i) {
    dst[i] = Set::Apply(op, LaneEmu::Unpack(source.Next()), LaneEmu::Unpack(dst[i])).Pack();
  }
}

#if KVQ_HAVE_SSE2

// Inlined into the row loops, so that the constants of the formulas stay in
// registers across a row. Formulas whose lanes stay within 0..255 take four
// pixels split by byte; the others two pixels per register, packed with
// saturation.
template <class Set, class Op>
[[gnu::always_inline]] inline __m128i Apply4(const Op& op, __m128i s, __m128i d) {
  if constexpr (requires { Op::kLanesStayInBytes; }) {
    return Set::Apply(op, LaneSse2Quad::Split(s), LaneSse2Quad::Split(d)).JoinBytes();
  } else {
    const __m128i zero = _mm_setzero_si128();
    const LaneSse2 lo = Set::Apply(op, LaneSse2{_mm_unpacklo_epi8(s, zero)}, LaneSse2{_mm_unpacklo_epi8(d, zero)});
    const LaneSse2 hi = Set::Apply(op, LaneSse2{_mm_unpackhi_epi8(s, zero)}, LaneSse2{_mm_unpackhi_epi8(d, zero)});
    return _mm_packus_epi16(lo.v, hi.v);
  }
}

template <class Set, class Op>
[[gnu::always_inline]] inline void Blend4(const Op& op, __m128i s, std::uint32_t* dst) {
  const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), Apply4<Set>(op, s, d));
}

// Opaque blocks are copied, or drawn by the op's cheaper form for opaque pixels.
template <class Op>
constexpr bool kTestsOpaque = requires { Op::kOpaqueCopies; } || requires(const Op& op) { op.ForOpaque(); };

template <class Op>
constexpr bool kTakesWholeBlocks = requires { Op::kClearKeeps; } || kTestsOpaque<Op>;

// Four opaque source pixels.
template <class Set, class Op>
[[gnu::always_inline]] inline void Opaque4(const Op& op, __m128i s, std::uint32_t* dst) {
  if constexpr (requires { Op::kOpaqueCopies; }) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), s);
  } else {
    Blend4<Set>(op.ForOpaque(), s, dst);
  }
}

// Bit i of each mask stands for pixel i of sixteen: opaque, or clear, where
// the formula is known to copy the source or keep the destination there.
struct SixteenAlphas {
  int opaque = 0;
  int clear = 0;
};

template <class Op>
[[gnu::always_inline]] inline SixteenAlphas ClassifySixteen(const __m128i (&s)[4]) {
  const __m128i lo = _mm_packs_epi32(_mm_srli_epi32(s[0], 24), _mm_srli_epi32(s[1], 24));
  const __m128i hi = _mm_packs_epi32(_mm_srli_epi32(s[2], 24), _mm_srli_epi32(s[3], 24));
  const __m128i alphas = _mm_packus_epi16(lo, hi);
  SixteenAlphas r;
  if constexpr (kTestsOpaque<Op>) {
    r.opaque = _mm_movemask_epi8(_mm_cmpeq_epi8(alphas, _mm_set1_epi32(-1)));
  }
  if constexpr (requires { Op::kClearKeeps; }) {
    r.clear = _mm_movemask_epi8(_mm_cmpeq_epi8(alphas, _mm_setzero_si128()));
  }
  return r;
}

inline bool AlphaBytesAll(__m128i s, __m128i value) {
  constexpr int kAlphaBytes = 0x8888;  // bit i*4+3: the alpha byte of pixel i
  return (_mm_movemask_epi8(_mm_cmpeq_epi8(s, value)) & kAlphaBytes) == kAlphaBytes;
}

// Block k of four of sixteen pixels: copied where all opaque, kept where all
// clear, mixed otherwise.
template <int k, class Set, class Op>
[[gnu::always_inline]] inline void BlendBlock(const Op& op, const SixteenAlphas& a, __m128i s, std::uint32_t* dst) {
  if ((a.opaque >> (4 * k) & 15) == 15) {
    Opaque4<Set>(op, s, dst + 4 * k);
  } else if ((a.clear >> (4 * k) & 15) != 15) {
    Blend4<Set>(op, s, dst + 4 * k);
  }
}

// Sixteen pixels, of which every block of four that is all opaque or all
// clear is taken without arithmetic: sprites are mostly such blocks, while
// pictures without them (noise) pay one classification per sixteen pixels.
// Where opaque blocks are plain copies, whole opaque or clear runs are tested
// first with two cheaper tests: sprite rows then cost little more than a copy.
template <class Set, class Op>
[[gnu::always_inline]] inline void BlendSixteen(const Op& op, const __m128i (&s)[4], std::uint32_t* dst) {
  if constexpr (requires { Op::kOpaqueCopies; }) {
    const __m128i all = _mm_and_si128(_mm_and_si128(s[0], s[1]), _mm_and_si128(s[2], s[3]));
    if (AlphaBytesAll(all, _mm_set1_epi32(-1))) {
      for (int k = 0; k < 4; ++k) _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * k), s[k]);
      return;
    }
    const __m128i any = _mm_or_si128(_mm_or_si128(s[0], s[1]), _mm_or_si128(s[2], s[3]));
    if (AlphaBytesAll(any, _mm_setzero_si128())) return;
  }
  const SixteenAlphas a = ClassifySixteen<Op>(s);
  if ((a.opaque | a.clear) == 0) {
    for (int k = 0; k < 4; ++k) Blend4<Set>(op, s[k], dst + 4 * k);
    return;
  }
  if (a.clear == 0xFFFF) return;
  if (a.opaque == 0xFFFF) {
    for (int k = 0; k < 4; ++k) Opaque4<Set>(op, s[k], dst + 4 * k);
    return;
  }
  BlendBlock<0, Set>(op, a, s[0], dst);
  BlendBlock<1, Set>(op, a, s[1], dst);
  BlendBlock<2, Set>(op, a, s[2], dst);
  BlendBlock<3, Set>(op, a, s[3], dst);
}

template <class Set, class Op, class Source>
void VectorRow(const Op& kernelOp, Source source, std::uint32_t* dst, int width) {
  // A copy of the op's values that the stores to dst cannot alias, so that
  // they and the lane constants built from them stay in registers.
  const Op op = kernelOp;
  int i = 0;
  if constexpr (kTakesWholeBlocks<Op>) {
    for (; i + 16 <= width; i += 16) {
      const __m128i s[4] = {source.Next4(), source.Next4(), source.Next4(), source.Next4()};
      BlendSixteen<Set>(op, s, dst + i);
    }
  }
  for (; i + 4 <= width; i += 4) {
    const __m128i s = source.Next4();
    if constexpr (kTestsOpaque<Op>) {
      if (AlphaBytesAll(s, _mm_set1_epi32(-1))) {
        Opaque4<Set>(op, s, dst + i);
        continue;
      }
    }
    if constexpr (requires { Op::kClearKeeps; }) {
      if (AlphaBytesAll(s, _mm_setzero_si128())) continue;
    }
    Blend4<Set>(op, s, dst + i);
  }
  const int rest = width - i;
  if (rest == 0) return;
  // The last one to three pixels go through a small buffer, so that nothing
  // past the row's end is read or written.
  alignas(16) std::uint32_t s[4] = {}, d[4] = {};
  for (int k = 0; k < rest; ++k) {
    s[k] = source.Next();
    d[k] = dst[i + k];
  }
  const __m128i r = Apply4<Set>(op, _mm_load_si128(reinterpret_cast<const __m128i*>(s)),
                                _mm_load_si128(reinterpret_cast<const __m128i*>(d)));
  _mm_store_si128(reinterpret_cast<__m128i*>(d), r);
  std::memcpy(dst + i, d, static_cast<std::size_t>(rest) * 4);
}

#endif

}  // namespace kvq
