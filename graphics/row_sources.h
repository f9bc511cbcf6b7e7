#pragma once

// Where each destination pixel's source pixel comes from, row by row: the
// translation and stretch kernels and the generic loops walk their blocks
// through these.

#include <cstdint>

#include "graphics/kernel_rows.h"
#include "graphics/pixel_lanes.h"

namespace kvq {

struct ContiguousSource {
  const std::uint32_t* p;
  std::uint32_t Next() { return *p++; }
#if KVQ_HAVE_SSE2
  __m128i Next4() {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    p += 4;
    return v;
  }
#endif
};

// Nearest-pixel stepping along a source row; an index rather than a pointer,
// so that the step after a row's last pixel points nowhere.
struct SteppedSource {
  const std::uint32_t* row;
  std::int64_t column;
  std::uint32_t fraction;
  std::uint32_t step;
  std::uint32_t Next() {
    const std::uint32_t pixel = row[column];
    fraction += step;
    column += fraction >> 16;
    fraction &= 0xFFFF;
    return pixel;
  }
#if KVQ_HAVE_SSE2
  __m128i Next4() {
    const std::uint32_t a = Next(), b = Next(), c = Next(), d = Next();
    return _mm_setr_epi32(static_cast<int>(a), static_cast<int>(b), static_cast<int>(c),
                          static_cast<int>(d));
  }
#endif
};

// One colour for every pixel: the colour fills.
struct ConstantSource {
  std::uint32_t color;
  std::uint32_t Next() const { return color; }
#if KVQ_HAVE_SSE2
  __m128i Next4() const { return _mm_set1_epi32(static_cast<int>(color)); }
#endif
};

template <class Row>
void ForEachRow(const TranslateBlock& b, Row row) {
  for (int j = 0; j < b.height; ++j) {
    row(ContiguousSource{b.src + j * b.srcPitch}, b.dst + j * b.dstPitch, b.width);
  }
}

template <class Row>
void ForEachRow(const StretchBlock& b, Row row) {
  std::int64_t y = b.startY;
  for (int j = 0; j < b.height; ++j) {
    const std::uint32_t* sourceRow = b.srcOrigin + (y >> 16) * b.srcPitch;
    row(SteppedSource{sourceRow, b.srcLeft, b.startX, b.stepX}, b.dst + j * b.dstPitch, b.width);
    y += b.stepY;
  }
}

}  // namespace kvq
