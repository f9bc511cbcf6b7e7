#include "graphics/smooth_stretch_rows.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "graphics/bilinear_sample.h"
#include "graphics/int_rect.h"
#include "graphics/pixel_lanes.h"
#include "graphics/wide_lane_rows.h"

namespace kvq {

using u32 = std::uint32_t;

SampleBounds MakeSampleBounds(int srcWidth, int srcHeight, const CIntRect* srcRect) {
  SampleBounds b{0, 0, srcWidth - 1, srcHeight - 1};
  if (srcRect && srcRect->right < srcWidth) {
    b = {srcRect->left, srcRect->top, srcRect->right - 1, srcRect->bottom - 1};
  }
  b.xMin = std::clamp(b.xMin, 0, srcWidth - 1);
  b.xMax = std::clamp(b.xMax, 0, srcWidth - 1);
  b.yMin = std::clamp(b.yMin, 0, srcHeight - 1);
  b.yMax = std::clamp(b.yMax, 0, srcHeight - 1);
  return b;
}

namespace {

// First of the two columns (or rows) and whether the second one is next to it.
struct TapPair {
  std::int64_t first;
  bool pair;
};

TapPair FindPair(std::int64_t c, int lo, int hi) {
  if (c >= lo && c < hi) return {c, true};
  return {c < lo ? lo : hi, false};
}

}  // namespace

SampleTaps FindSampleTaps(const SampleBounds& b, std::ptrdiff_t pitch, std::int64_t x, std::int64_t y) {
  const TapPair col = FindPair(x >> 16, b.xMin, b.xMax);
  const TapPair row = FindPair(y >> 16, b.yMin, b.yMax);
  const std::ptrdiff_t row0 = row.first * pitch;
  return {col.first, col.first + (col.pair ? 1 : 0), row0, row0 + (row.pair ? pitch : 0),
          int((x >> 8) & 0xFF), int((y >> 8) & 0xFF)};
}

u32 SamplePlain(const u32* origin, const SampleTaps& t) {
  return BilinearPlain(origin[t.row0 + t.col0], origin[t.row0 + t.col1], origin[t.row1 + t.col0],
                       origin[t.row1 + t.col1], t.wx, t.wy);
}

namespace {

// ---- Combining the sample with the destination --------------------------

int ChannelOf(u32 p, int i) { return (p >> (8 * i)) & 0xFF; }

// Plain set: the colour channels mixed by w, the destination's alpha kept.
u32 MixColourKeepAlpha(u32 sample, u32 d, int w) {
  u32 out = d & 0xFF000000u;
  for (int i = 0; i < 3; ++i) {
    out |= u32((ChannelOf(sample, i) * w + ChannelOf(d, i) * (256 - w)) >> 8) << (8 * i);
  }
  return out;
}

u32 CombinePlain(KernelCase kc, int o, u32 sample, u32 d) {
  const int a = int(sample >> 24);
  switch (kc) {
    case KernelCase::Opacity:
      return MixColourKeepAlpha(sample, d, o);
    case KernelCase::Alpha:
      return MixColourKeepAlpha(sample, d, a);
    case KernelCase::AlphaOpacity:
      return MixColourKeepAlpha(sample, d, (a * o) >> 8);
    default:
      return sample;
  }
}

// ---- The lane model, one pixel at a time -------------------------------------

u32 EmulatedPixel(KernelCase kc, int o, const u32* origin, const SampleTaps& t, u32 d) {
  auto at = [origin](std::ptrdiff_t i) { return LaneEmu::Unpack(origin[i]); };
  const LaneEmu sample = BilinearLanes(at(t.row0 + t.col0), at(t.row0 + t.col1), at(t.row1 + t.col0),
                                     at(t.row1 + t.col1), LaneEmu::All(t.wx), LaneEmu::All(t.wy));
  return CombineLanes(kc, o, sample, LaneEmu::Unpack(d)).Pack();
}

void RunEmulated(KernelCase kc, int o, const SmoothBlock& b) {
  std::int64_t y = b.startY;
  for (int j = 0; j < b.height; ++j, y += b.stepY) {
    u32* dst = b.dst + j * b.dstPitch;
    std::int64_t x = b.startX;
    for (int i = 0; i < b.width; ++i, x += b.stepX) {
      dst[i] = EmulatedPixel(kc, o, b.srcOrigin, FindSampleTaps(b.bounds, b.srcPitch, x, y), dst[i]);
    }
  }
}

// ---- Separable passes ---------------------------------------------------------
// Both sets interpolate along each source row first, with weights that depend
// on the destination column only. So the plain and the vector paths compute
// each source row's interpolation once per call and mix pairs of such lines
// for every destination row; clamped taps are taken twice, which leaves the
// pixel itself, so one pair of passes covers every case.

// The taps of every destination column, the same in every row. The columns
// whose two taps are neighbours form one run, [interiorBegin, interiorEnd).
struct ColumnTaps {
  std::vector<int> col0, col1;
  std::vector<int> wx;
  int interiorBegin = 0, interiorEnd = 0;
};

ColumnTaps FindColumnTaps(const SmoothBlock& b) {
  ColumnTaps c;
  c.interiorBegin = c.interiorEnd = b.width;
  std::int64_t x = b.startX;
  for (int i = 0; i < b.width; ++i, x += b.stepX) {
    const SampleTaps t = FindSampleTaps(b.bounds, 0, x, 0);
    c.col0.push_back(int(t.col0));
    c.col1.push_back(int(t.col1));
    c.wx.push_back(t.wx);
    if (t.col1 != t.col0) {
      if (c.interiorBegin == b.width) c.interiorBegin = i;
      c.interiorEnd = i + 1;
    }
  }
  if (c.interiorBegin == b.width) c.interiorBegin = c.interiorEnd = 0;
  return c;
}

// The interpolated lines of two source rows, kept while destination rows
// still use them: rows only move down, so two lines suffice.
template <class Line>
class LineCache {
 public:
  explicit LineCache(int width) : m_lines{Line(std::size_t(width)), Line(std::size_t(width))} {}

  // The lines of a sample's top and bottom source rows (the same row where
  // it has one), filling those it lacks with one call fill (rows, lines,
  // count); a missing row takes the slot the other row does not hold.
  template <class Fill>
  std::pair<const Line*, const Line*> GetPair(std::ptrdiff_t top, std::ptrdiff_t bottom, Fill fill) {
    int topSlot = Find(top), bottomSlot = Find(bottom);
    std::ptrdiff_t rows[2];
    Line* lines[2];
    int count = 0;
    auto take = [&](int slot, std::ptrdiff_t row) {
      m_rows[slot] = row;
      rows[count] = row;
      lines[count++] = &m_lines[slot];
    };
    if (topSlot < 0) {
      topSlot = bottomSlot == 0 ? 1 : 0;
      take(topSlot, top);
    }
    if (bottom == top) {
      bottomSlot = topSlot;
    } else if (bottomSlot < 0) {
      bottomSlot = 1 - topSlot;
      take(bottomSlot, bottom);
    }
    if (count != 0) fill(rows, lines, count);
    return {&m_lines[topSlot], &m_lines[bottomSlot]};
  }

 private:
  int Find(std::ptrdiff_t row) const { return m_rows[0] == row ? 0 : m_rows[1] == row ? 1 : -1; }

  Line m_lines[2];
  std::ptrdiff_t m_rows[2] = {-1, -1};
};

// For every destination row: the lines of its top and bottom source rows.
template <class Line, class Fill, class RowFn>
void ForEachLinePair(const SmoothBlock& b, Fill fill, RowFn row) {
  LineCache<Line> cache(b.width);
  std::int64_t y = b.startY;
  for (int j = 0; j < b.height; ++j, y += b.stepY) {
    const SampleTaps t = FindSampleTaps(b.bounds, b.srcPitch, b.startX, y);
    const auto [top, bottom] = cache.GetPair(t.row0, t.row1, fill);
    row(*top, *bottom, t.wy, b.dst + j * b.dstPitch);
  }
}

// Plain set: untruncated row sums, TL (256 - wx) + TR wx, up to 65280 each.
using PlainLine = std::vector<std::array<std::uint16_t, 4>>;

void RunPlain(KernelCase kc, int o, const SmoothBlock& b) {
  const ColumnTaps cols = FindColumnTaps(b);
  auto fill = [&](const std::ptrdiff_t* rows, PlainLine* const* lines, int count) {
    for (int k = 0; k < count; ++k) {
      const u32* src = b.srcOrigin + rows[k];
      PlainLine& line = *lines[k];
      for (int i = 0; i < b.width; ++i) {
        const u32 l = src[cols.col0[i]], r = src[cols.col1[i]];
        for (int ch = 0; ch < 4; ++ch) {
          line[i][ch] = std::uint16_t(ChannelOf(l, ch) * (256 - cols.wx[i]) + ChannelOf(r, ch) * cols.wx[i]);
        }
      }
    }
  };
  ForEachLinePair<PlainLine>(b, fill, [&](const PlainLine& top, const PlainLine& bottom, int wy, u32* dst) {
    for (int i = 0; i < b.width; ++i) {
      u32 sample = 0;
      for (int ch = 0; ch < 4; ++ch) sample |= u32((top[i][ch] * (256 - wy) + bottom[i][ch] * wy) >> 16) << (8 * ch);
      dst[i] = CombinePlain(kc, o, sample, dst[i]);
    }
  });
}

#if KVQ_HAVE_SSE2

// MMX set: each line holds the truncated row interpolation as pixels.
using PixelLine = std::vector<u32>;

// [256 - w, 256 - w, 256 - w, 256 - w, w, w, w, w]: the weights of a left
// and a right tap unpacked side by side.
struct TapWeights {
  __m128i v;
  explicit TapWeights(int w)
      : v(_mm_setr_epi16(short(256 - w), short(256 - w), short(256 - w), short(256 - w), short(w), short(w),
                         short(w), short(w))) {}
};

// (left (256 - w) + right w) >> 8 for two columns, from their tap pairs
// unpacked to lanes and their weights.
__m128i InterpolateTwo(__m128i pairA, __m128i pairB, __m128i weightsA, __m128i weightsB) {
  const __m128i a = _mm_mullo_epi16(pairA, weightsA), b = _mm_mullo_epi16(pairB, weightsB);
  return _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b)), 8);
}

// Four neighbouring-tap columns i .. i + 3 of one source row.
__m128i InterpolateFour(const u32* src, const ColumnTaps& cols, const TapWeights* weights, int i) {
  const __m128i zero = _mm_setzero_si128();
  auto pair = [&](int k) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + cols.col0[i + k])); };
  const __m128i ab = _mm_unpacklo_epi64(pair(0), pair(1)), cd = _mm_unpacklo_epi64(pair(2), pair(3));
  const __m128i lo = InterpolateTwo(_mm_unpacklo_epi8(ab, zero), _mm_unpackhi_epi8(ab, zero), weights[0].v, weights[1].v);
  const __m128i hi = InterpolateTwo(_mm_unpacklo_epi8(cd, zero), _mm_unpackhi_epi8(cd, zero), weights[2].v, weights[3].v);
  return _mm_packus_epi16(lo, hi);
}

// The columns from `first` on of one line.
void FillPixelLineFrom(int first, const u32* src, const ColumnTaps& cols, const std::vector<TapWeights>& weights,
                       PixelLine& line) {
  const int width = int(line.size());
  int i = first;
  for (; i + 4 <= cols.interiorEnd; i += 4) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&line[i]), InterpolateFour(src, cols, &weights[i], i));
  }
  for (; i < cols.interiorEnd; ++i) {
    line[i] = MixLanes(LaneEmu::Unpack(src[cols.col1[i]]), LaneEmu::Unpack(src[cols.col0[i]]), LaneEmu::All(cols.wx[i]))
                  .Pack();
  }
  // Clamped columns take one pixel twice: the interpolation is that pixel.
  for (; i < width; ++i) line[i] = src[cols.col0[i]];
}

// The clamped columns left of the interior and the columns from `first` on
// of the lines of one or two source rows (srcRows: their first pixels).
void FillPixelLinesOutside(int first, const u32* const* srcRows, PixelLine* const* lines, int count,
                           const ColumnTaps& cols, const std::vector<TapWeights>& weights) {
  for (int k = 0; k < count; ++k) {
    for (int i = 0; i < cols.interiorBegin; ++i) (*lines[k])[i] = srcRows[k][cols.col0[i]];
    FillPixelLineFrom(first, srcRows[k], cols, weights, *lines[k]);
  }
}

// The lines of one or two source rows. Wide: the AVX2 pass takes the
// interior columns it can of both rows at once; `readable` pixels of each
// row from its first may be read.
void FillPixelLines(const u32* const* srcRows, PixelLine* const* lines, int count, int readable,
                    const ColumnTaps& cols, const std::vector<TapWeights>& weights, bool wide) {
  int first = cols.interiorBegin;
  if (wide) {
    u32* out[2] = {lines[0]->data(), count == 2 ? lines[1]->data() : nullptr};
    first = WideInterpolateColumns(srcRows, out, count, readable, cols.col0.data(), cols.wx.data(), first,
                                   cols.interiorEnd);
  }
  FillPixelLinesOutside(first, srcRows, lines, count, cols, weights);
}

// The rows mixed by wy and combined with four destination pixels.
template <KernelCase kc>
__m128i MixFour(__m128i top, __m128i bottom, LaneSse2 wy, int o, const u32* dst) {
  const __m128i zero = _mm_setzero_si128();
  const LaneSse2 lo = MixLanes(LaneSse2{_mm_unpacklo_epi8(bottom, zero)}, LaneSse2{_mm_unpacklo_epi8(top, zero)}, wy);
  const LaneSse2 hi = MixLanes(LaneSse2{_mm_unpackhi_epi8(bottom, zero)}, LaneSse2{_mm_unpackhi_epi8(top, zero)}, wy);
  if constexpr (kc == KernelCase::Opaque) {
    (void)o;
    (void)dst;
    return _mm_packus_epi16(lo.v, hi.v);
  } else {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
    return _mm_packus_epi16(CombineLanes(kc, o, lo, LaneSse2{_mm_unpacklo_epi8(d, zero)}).v,
                            CombineLanes(kc, o, hi, LaneSse2{_mm_unpackhi_epi8(d, zero)}).v);
  }
}

// Columns begin .. end - 1 of two lines mixed into the destination row.
template <KernelCase kc>
void MixColumns(const PixelLine& top, const PixelLine& bottom, int wy, int o, u32* dst, int begin, int end) {
  const LaneSse2 weight = LaneSse2::All(wy);
  auto load = [](const u32* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
  int i = begin;
  for (; i + 4 <= end; i += 4) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), MixFour<kc>(load(&top[i]), load(&bottom[i]), weight, o, dst + i));
  }
  const int rest = end - i;
  if (rest <= 0) return;
  alignas(16) u32 t[4] = {}, b[4] = {}, d[4] = {};
  std::memcpy(t, &top[i], std::size_t(rest) * 4);
  std::memcpy(b, &bottom[i], std::size_t(rest) * 4);
  std::memcpy(d, dst + i, std::size_t(rest) * 4);
  _mm_store_si128(reinterpret_cast<__m128i*>(d), MixFour<kc>(load(t), load(b), weight, o, d));
  std::memcpy(dst + i, d, std::size_t(rest) * 4);
}

template <KernelCase kc>
void MixRow(const PixelLine& top, const PixelLine& bottom, int wy, int o, bool wide, u32* dst) {
  const int width = int(top.size());
  const int first = wide ? WideMixLines(kc, top.data(), bottom.data(), wy, o, dst, width) : 0;
  MixColumns<kc>(top, bottom, wy, o, dst, first, width);
}

// Reductions to half or less: no source row serves two destination rows, so
// nothing is gained by keeping lines; the AVX2 pass interpolates each
// destination row's two source rows and mixes them in registers, and the
// columns it leaves go through lines as elsewhere.
template <KernelCase kc>
void RunReduction(int o, const SmoothBlock& b, const ColumnTaps& cols, const std::vector<TapWeights>& weights) {
  std::vector<const u32*> srcRows;
  std::vector<int> wy;
  std::int64_t y = b.startY;
  for (int j = 0; j < b.height; ++j, y += b.stepY) {
    const SampleTaps t = FindSampleTaps(b.bounds, b.srcPitch, b.startX, y);
    srcRows.push_back(b.srcOrigin + t.row0);
    srcRows.push_back(b.srcOrigin + t.row1);
    wy.push_back(t.wy);
  }
  const int first = WideInterpolateAndMix(kc, {srcRows.data(), wy.data(), b.height, b.dst, b.dstPitch},
                                          b.bounds.xMax + 1, cols.col0.data(), cols.wx.data(), cols.interiorBegin,
                                          cols.interiorEnd, o);
  if (cols.interiorBegin == 0 && first == b.width) return;
  PixelLine top(std::size_t(b.width)), bottom(std::size_t(b.width));
  PixelLine* const lines[2] = {&top, &bottom};
  for (int j = 0; j < b.height; ++j) {
    u32* const dst = b.dst + j * b.dstPitch;
    FillPixelLinesOutside(first, &srcRows[2 * std::size_t(j)], lines, 2, cols, weights);
    MixColumns<kc>(top, bottom, wy[std::size_t(j)], o, dst, 0, cols.interiorBegin);
    MixColumns<kc>(top, bottom, wy[std::size_t(j)], o, dst, first, b.width);
  }
}

template <KernelCase kc>
void RunVectorCase(int o, const SmoothBlock& b, bool wide) {
  const ColumnTaps cols = FindColumnTaps(b);
  std::vector<TapWeights> weights;
  weights.reserve(std::size_t(b.width));
  for (int i = 0; i < b.width; ++i) weights.emplace_back(cols.wx[i]);
  if (wide && b.stepY >= 2 * 65536) {
    RunReduction<kc>(o, b, cols, weights);
    return;
  }
  ForEachLinePair<PixelLine>(
      b,
      [&](const std::ptrdiff_t* rows, PixelLine* const* lines, int count) {
        const u32* srcRows[2] = {b.srcOrigin + rows[0], b.srcOrigin + rows[count - 1]};
        FillPixelLines(srcRows, lines, count, b.bounds.xMax + 1, cols, weights, wide);
      },
      [&](const PixelLine& top, const PixelLine& bottom, int wy, u32* dst) {
        MixRow<kc>(top, bottom, wy, o, wide, dst);
      });
}

// Wide: the AVX2 passes take every eight columns they can.
void RunVector(KernelCase kc, int o, const SmoothBlock& b, bool wide) {
  switch (kc) {
    case KernelCase::Opacity:
      return RunVectorCase<KernelCase::Opacity>(o, b, wide);
    case KernelCase::Alpha:
      return RunVectorCase<KernelCase::Alpha>(o, b, wide);
    case KernelCase::AlphaOpacity:
      return RunVectorCase<KernelCase::AlphaOpacity>(o, b, wide);
    default:
      return RunVectorCase<KernelCase::Opaque>(o, b, wide);
  }
}

#endif

}  // namespace

void SmoothStretchRows(KernelCase kernelCase, int opacity, KernelPath path, LaneBuild build,
                       const SmoothBlock& block) {
  if (block.width <= 0 || block.height <= 0) return;
  if (path == KernelPath::Plain) {
    RunPlain(kernelCase, opacity, block);
    return;
  }
#if KVQ_HAVE_SSE2
  if (build != LaneBuild::Emulated) {
    RunVector(kernelCase, opacity, block, build == LaneBuild::Wide && HasWideRows());
    return;
  }
#else
  (void)build;
#endif
  RunEmulated(kernelCase, opacity, block);
}

}  // namespace kvq
