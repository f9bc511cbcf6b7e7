#pragma once

// Lane arithmetic of the MMX and SSE result sets. A pixel is unpacked into
// four 16-bit lanes (blue, green, red, alpha), computed on, and packed back
// with unsigned saturation, exactly as the MMX code did. The formulas of each
// kernel are written once as templates over a lane type and instantiated
// twice: on LaneEmu, a portable scalar model of one pixel that is the oracle
// of the tests (and the whole accelerated path where SSE2 is missing), on
// LaneSse2, which holds two pixels in one SSE2 register, and on LaneSse2Quad,
// which holds four pixels in two registers split by byte (for the formulas
// whose lanes never leave 0..255, so that no saturation is needed).

#include <algorithm>
#include <array>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#define KVQ_HAVE_SSE2 1
#endif

namespace kvq {

// Scalar model of one pixel in four 16-bit lanes. Every operation wraps or
// saturates like the matching SSE2 instruction.
struct LaneEmu {
  static constexpr int kPixels = 1;
  std::array<std::uint16_t, 4> l{};

  static LaneEmu Splat(int colour, int alpha) {
    const auto c = static_cast<std::uint16_t>(colour);
    return {{c, c, c, static_cast<std::uint16_t>(alpha)}};
  }
  static LaneEmu All(int value) { return Splat(value, value); }

  static LaneEmu Unpack(std::uint32_t pixel) {
    LaneEmu r;
    for (int i = 0; i < 4; ++i) r.l[i] = (pixel >> (8 * i)) & 0xFF;
    return r;
  }
  // The four bytes of one pixel in the lanes of every pixel held.
  static LaneEmu OfPixel(std::uint32_t pixel) { return Unpack(pixel); }
  // Signed saturation to 0..255, as packuswb does.
  std::uint32_t Pack() const {
    std::uint32_t pixel = 0;
    for (int i = 0; i < 4; ++i) {
      const int v = std::clamp<int>(static_cast<std::int16_t>(l[i]), 0, 255);
      pixel |= static_cast<std::uint32_t>(v) << (8 * i);
    }
    return pixel;
  }
};

namespace lane_detail {
template <class F>
LaneEmu Map(const LaneEmu& a, const LaneEmu& b, F f) {
  LaneEmu r;
  for (int i = 0; i < 4; ++i) r.l[i] = static_cast<std::uint16_t>(f(a.l[i], b.l[i]));
  return r;
}
inline int Signed(std::uint16_t v) { return static_cast<std::int16_t>(v); }
}  // namespace lane_detail

inline LaneEmu operator+(const LaneEmu& a, const LaneEmu& b) {
  return lane_detail::Map(a, b, [](int x, int y) { return x + y; });
}
inline LaneEmu operator-(const LaneEmu& a, const LaneEmu& b) {
  return lane_detail::Map(a, b, [](int x, int y) { return x - y; });
}
// The low 16 bits of the product (pmullw).
inline LaneEmu operator*(const LaneEmu& a, const LaneEmu& b) {
  return lane_detail::Map(a, b, [](int x, int y) { return static_cast<std::uint32_t>(x) * y; });
}
inline LaneEmu operator&(const LaneEmu& a, const LaneEmu& b) {
  return lane_detail::Map(a, b, [](int x, int y) { return x & y; });
}
inline LaneEmu operator|(const LaneEmu& a, const LaneEmu& b) {
  return lane_detail::Map(a, b, [](int x, int y) { return x | y; });
}
inline LaneEmu operator^(const LaneEmu& a, const LaneEmu& b) {
  return lane_detail::Map(a, b, [](int x, int y) { return x ^ y; });
}
inline LaneEmu Srl(const LaneEmu& a, int n) {
  return lane_detail::Map(a, a, [n](int x, int) { return x >> n; });
}
inline LaneEmu Sll(const LaneEmu& a, int n) {
  return lane_detail::Map(a, a, [n](int x, int) { return x << n; });
}
inline LaneEmu Sra(const LaneEmu& a, int n) {
  return lane_detail::Map(a, a, [n](int x, int) { return lane_detail::Signed(x) >> n; });
}
// The high 16 bits of the signed product (pmulhw).
inline LaneEmu MulHi(const LaneEmu& a, const LaneEmu& b) {
  return lane_detail::Map(a, b, [](int x, int y) { return (lane_detail::Signed(x) * lane_detail::Signed(y)) >> 16; });
}
// Unsigned saturating subtraction (psubusw).
inline LaneEmu SubSat(const LaneEmu& a, const LaneEmu& b) {
  return lane_detail::Map(a, b, [](int x, int y) { return std::max(x - y, 0); });
}
// All ones where a > b as signed values (pcmpgtw).
inline LaneEmu CmpGt(const LaneEmu& a, const LaneEmu& b) {
  return lane_detail::Map(a, b, [](int x, int y) {
    return lane_detail::Signed(x) > lane_detail::Signed(y) ? 0xFFFF : 0;
  });
}
inline LaneEmu CmpEq(const LaneEmu& a, const LaneEmu& b) {
  return lane_detail::Map(a, b, [](int x, int y) { return x == y ? 0xFFFF : 0; });
}
// Rounding average (pavgw).
inline LaneEmu Avg(const LaneEmu& a, const LaneEmu& b) {
  return lane_detail::Map(a, b, [](int x, int y) { return (x + y + 1) >> 1; });
}
// The alpha lane copied into all four lanes of its pixel.
inline LaneEmu BroadcastAlpha(const LaneEmu& a) { return LaneEmu::All(a.l[3]); }

#if KVQ_HAVE_SSE2

// Two pixels in one register: lanes 0..3 the first, 4..7 the second.
struct LaneSse2 {
  static constexpr int kPixels = 2;
  __m128i v;

  static LaneSse2 Splat(int colour, int alpha) {
    const auto c = static_cast<short>(colour), a = static_cast<short>(alpha);
    return {_mm_setr_epi16(c, c, c, a, c, c, c, a)};
  }
  static LaneSse2 All(int value) { return {_mm_set1_epi16(static_cast<short>(value))}; }
  static LaneSse2 OfPixel(std::uint32_t pixel) {
    return {_mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(pixel)), _mm_setzero_si128())};
  }
};

inline LaneSse2 operator+(LaneSse2 a, LaneSse2 b) { return {_mm_add_epi16(a.v, b.v)}; }
inline LaneSse2 operator-(LaneSse2 a, LaneSse2 b) { return {_mm_sub_epi16(a.v, b.v)}; }
inline LaneSse2 operator*(LaneSse2 a, LaneSse2 b) { return {_mm_mullo_epi16(a.v, b.v)}; }
inline LaneSse2 operator&(LaneSse2 a, LaneSse2 b) { return {_mm_and_si128(a.v, b.v)}; }
inline LaneSse2 operator|(LaneSse2 a, LaneSse2 b) { return {_mm_or_si128(a.v, b.v)}; }
inline LaneSse2 operator^(LaneSse2 a, LaneSse2 b) { return {_mm_xor_si128(a.v, b.v)}; }
inline LaneSse2 Srl(LaneSse2 a, int n) { return {_mm_srli_epi16(a.v, n)}; }
inline LaneSse2 Sll(LaneSse2 a, int n) { return {_mm_slli_epi16(a.v, n)}; }
inline LaneSse2 MulHi(LaneSse2 a, LaneSse2 b) { return {_mm_mulhi_epi16(a.v, b.v)}; }
inline LaneSse2 Sra(LaneSse2 a, int n) { return {_mm_srai_epi16(a.v, n)}; }
inline LaneSse2 SubSat(LaneSse2 a, LaneSse2 b) { return {_mm_subs_epu16(a.v, b.v)}; }
inline LaneSse2 CmpGt(LaneSse2 a, LaneSse2 b) { return {_mm_cmpgt_epi16(a.v, b.v)}; }
inline LaneSse2 CmpEq(LaneSse2 a, LaneSse2 b) { return {_mm_cmpeq_epi16(a.v, b.v)}; }
inline LaneSse2 Avg(LaneSse2 a, LaneSse2 b) { return {_mm_avg_epu16(a.v, b.v)}; }
inline LaneSse2 BroadcastAlpha(LaneSse2 a) {
  const __m128i lo = _mm_shufflelo_epi16(a.v, _MM_SHUFFLE(3, 3, 3, 3));
  return {_mm_shufflehi_epi16(lo, _MM_SHUFFLE(3, 3, 3, 3))};
}

// Four pixels in two registers: `even` holds bytes 0 and 2 of each pixel
// (blue, red), `odd` bytes 1 and 3 (green, alpha), each in a 16-bit lane, so
// that splitting and joining take masks and shifts instead of unpacking. The
// lanes compute exactly as LaneSse2's; joining keeps the low byte of every
// lane, which is the packed value wherever a formula stays within 0..255.
struct LaneSse2Quad {
  static constexpr int kPixels = 4;
  __m128i even;
  __m128i odd;

  static LaneSse2Quad Splat(int colour, int alpha) {
    const auto c = static_cast<short>(colour), a = static_cast<short>(alpha);
    return {_mm_set1_epi16(c), _mm_setr_epi16(c, a, c, a, c, a, c, a)};
  }
  static LaneSse2Quad All(int value) {
    const __m128i v = _mm_set1_epi16(static_cast<short>(value));
    return {v, v};
  }
  static LaneSse2Quad Split(__m128i pixels) {
    return {_mm_and_si128(pixels, _mm_set1_epi16(0xFF)), _mm_srli_epi16(pixels, 8)};
  }
  __m128i JoinBytes() const { return _mm_or_si128(even, _mm_slli_epi16(odd, 8)); }
};

inline LaneSse2Quad operator+(const LaneSse2Quad& a, const LaneSse2Quad& b) {
  return {_mm_add_epi16(a.even, b.even), _mm_add_epi16(a.odd, b.odd)};
}
inline LaneSse2Quad operator-(const LaneSse2Quad& a, const LaneSse2Quad& b) {
  return {_mm_sub_epi16(a.even, b.even), _mm_sub_epi16(a.odd, b.odd)};
}
inline LaneSse2Quad operator*(const LaneSse2Quad& a, const LaneSse2Quad& b) {
  return {_mm_mullo_epi16(a.even, b.even), _mm_mullo_epi16(a.odd, b.odd)};
}
inline LaneSse2Quad operator&(const LaneSse2Quad& a, const LaneSse2Quad& b) {
  return {_mm_and_si128(a.even, b.even), _mm_and_si128(a.odd, b.odd)};
}
inline LaneSse2Quad operator|(const LaneSse2Quad& a, const LaneSse2Quad& b) {
  return {_mm_or_si128(a.even, b.even), _mm_or_si128(a.odd, b.odd)};
}
inline LaneSse2Quad operator^(const LaneSse2Quad& a, const LaneSse2Quad& b) {
  return {_mm_xor_si128(a.even, b.even), _mm_xor_si128(a.odd, b.odd)};
}
inline LaneSse2Quad Srl(const LaneSse2Quad& a, int n) {
  return {_mm_srli_epi16(a.even, n), _mm_srli_epi16(a.odd, n)};
}
inline LaneSse2Quad Sll(const LaneSse2Quad& a, int n) {
  return {_mm_slli_epi16(a.even, n), _mm_slli_epi16(a.odd, n)};
}
inline LaneSse2Quad Sra(const LaneSse2Quad& a, int n) {
  return {_mm_srai_epi16(a.even, n), _mm_srai_epi16(a.odd, n)};
}
inline LaneSse2Quad MulHi(const LaneSse2Quad& a, const LaneSse2Quad& b) {
  return {_mm_mulhi_epi16(a.even, b.even), _mm_mulhi_epi16(a.odd, b.odd)};
}
inline LaneSse2Quad SubSat(const LaneSse2Quad& a, const LaneSse2Quad& b) {
  return {_mm_subs_epu16(a.even, b.even), _mm_subs_epu16(a.odd, b.odd)};
}
inline LaneSse2Quad CmpGt(const LaneSse2Quad& a, const LaneSse2Quad& b) {
  return {_mm_cmpgt_epi16(a.even, b.even), _mm_cmpgt_epi16(a.odd, b.odd)};
}
inline LaneSse2Quad CmpEq(const LaneSse2Quad& a, const LaneSse2Quad& b) {
  return {_mm_cmpeq_epi16(a.even, b.even), _mm_cmpeq_epi16(a.odd, b.odd)};
}
inline LaneSse2Quad Avg(const LaneSse2Quad& a, const LaneSse2Quad& b) {
  return {_mm_avg_epu16(a.even, b.even), _mm_avg_epu16(a.odd, b.odd)};
}
// The alpha lane is the upper half of each pixel's 32 bits of `odd`.
inline LaneSse2Quad BroadcastAlpha(const LaneSse2Quad& a) {
  const __m128i lo = _mm_shufflelo_epi16(a.odd, _MM_SHUFFLE(3, 3, 1, 1));
  const __m128i both = _mm_shufflehi_epi16(lo, _MM_SHUFFLE(3, 3, 1, 1));
  return {both, both};
}

#endif

// Lane helpers shared by the formulas.
template <class V>
V Select(const V& mask, const V& ifSet, const V& ifClear) {
  return (ifSet & mask) | (ifClear & (mask ^ V::All(0xFFFF)));
}
// All ones in the three colour lanes, zero in the alpha lane.
template <class V>
V ColourLanes() {
  return V::Splat(0xFFFF, 0);
}
// (s * w + d * (256 - w)) >> 8 in every lane, for bytes s, d and a weight w
// of 0 to 256, with one multiply: d + (((s - d) << 7) * (w << 1)) >> 16, where
// (s - d) << 7 and w << 1 both fit in 16 signed bits.
template <class V>
V MixLanes(const V& s, const V& d, const V& w) {
  return d + MulHi(Sll(s - d, 7), Sll(w, 1));
}

}  // namespace kvq
