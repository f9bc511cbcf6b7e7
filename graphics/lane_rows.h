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
// registers across a row.
template <class Set, class Op>
[[gnu::always_inline]] inline __m128i Apply4(const Op& op, __m128i s, __m128i d) {
  const __m128i zero = _mm_setzero_si128();
  const LaneSse2 lo = Set::Apply(op, LaneSse2{_mm_unpacklo_epi8(s, zero)}, LaneSse2{_mm_unpacklo_epi8(d, zero)});
  const LaneSse2 hi = Set::Apply(op, LaneSse2{_mm_unpackhi_epi8(s, zero)}, LaneSse2{_mm_unpackhi_epi8(d, zero)});
  return _mm_packus_epi16(lo.v, hi.v);
}

// Bit i*4+3 of the byte mask is the alpha byte of pixel i.
constexpr int kAlphaBytes = 0x8888;

template <class Op>
bool TakeWholeBlock(__m128i s, std::uint32_t* dst) {
  if constexpr (requires { Op::kOpaqueCopiesClearKeeps; }) {
    const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi8(s, _mm_set1_epi32(-1))) & kAlphaBytes;
    if (opaque == kAlphaBytes) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), s);
      return true;
    }
    const int clear = _mm_movemask_epi8(_mm_cmpeq_epi8(s, _mm_setzero_si128())) & kAlphaBytes;
    return clear == kAlphaBytes;
  } else {
    (void)s;
    (void)dst;
    return false;
  }
}

template <class Set, class Op, class Source>
void VectorRow(const Op& op, Source source, std::uint32_t* dst, int width) {
  int i = 0;
  for (; i + 4 <= width; i += 4) {
    const __m128i s = source.Next4();
    if (TakeWholeBlock<Op>(s, dst + i)) continue;
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), Apply4<Set>(op, s, d));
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
