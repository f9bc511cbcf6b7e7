#include "graphics/smooth_stretch_rows.h"

#include <algorithm>
#include <cstring>

#include "graphics/int_rect.h"
#include "graphics/pixel_lanes.h"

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
  const u32 tl = origin[t.row0 + t.col0], tr = origin[t.row0 + t.col1];
  const u32 bl = origin[t.row1 + t.col0], br = origin[t.row1 + t.col1];
  u32 out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    auto ch = [shift](u32 p) { return int((p >> shift) & 0xFF); };
    const int top = ch(tl) * (256 - t.wx) + ch(tr) * t.wx;
    const int bottom = ch(bl) * (256 - t.wx) + ch(br) * t.wx;
    out |= u32((top * (256 - t.wy) + bottom * t.wy) >> 16) << shift;
  }
  return out;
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

// MMX set: all four lanes mixed (a weight of 0 gives the destination back,
// which is what "nothing written" leaves).
template <class V>
V CombineLanes(KernelCase kc, int o, const V& sample, const V& d) {
  switch (kc) {
    case KernelCase::Opacity:
      return MixLanes(sample, d, V::All(o));
    case KernelCase::Alpha:
      return MixLanes(sample, d, BroadcastAlpha(sample));
    case KernelCase::AlphaOpacity:
      return MixLanes(sample, d, Srl(BroadcastAlpha(sample) * V::All(o), 8));
    default:
      return sample;
  }
}

// The MMX set's sample: each row interpolated and truncated, then the rows.
template <class V>
V SampleLanes(const V& tl, const V& tr, const V& bl, const V& br, const V& wx, const V& wy) {
  return MixLanes(MixLanes(br, bl, wx), MixLanes(tr, tl, wx), wy);
}

LaneEmu SampleEmu(const u32* origin, const SampleTaps& t) {
  auto at = [origin](std::ptrdiff_t i) { return LaneEmu::Unpack(origin[i]); };
  return SampleLanes(at(t.row0 + t.col0), at(t.row0 + t.col1), at(t.row1 + t.col0), at(t.row1 + t.col1),
                     LaneEmu::All(t.wx), LaneEmu::All(t.wy));
}

// ---- Rows -------------------------------------------------------------------

template <class PixelFn>
void ForEachPixel(const SmoothBlock& b, PixelFn pixel) {
  std::int64_t y = b.startY;
  for (int j = 0; j < b.height; ++j, y += b.stepY) {
    u32* dst = b.dst + j * b.dstPitch;
    std::int64_t x = b.startX;
    for (int i = 0; i < b.width; ++i, x += b.stepX) {
      dst[i] = pixel(FindSampleTaps(b.bounds, b.srcPitch, x, y), dst[i]);
    }
  }
}

void RunPlain(KernelCase kc, int o, const SmoothBlock& b) {
  ForEachPixel(b, [&](const SampleTaps& t, u32 d) { return CombinePlain(kc, o, SamplePlain(b.srcOrigin, t), d); });
}

u32 EmulatedPixel(KernelCase kc, int o, const u32* origin, const SampleTaps& t, u32 d) {
  return CombineLanes(kc, o, SampleEmu(origin, t), LaneEmu::Unpack(d)).Pack();
}

void RunEmulated(KernelCase kc, int o, const SmoothBlock& b) {
  ForEachPixel(b, [&](const SampleTaps& t, u32 d) { return EmulatedPixel(kc, o, b.srcOrigin, t, d); });
}

#if KVQ_HAVE_SSE2

// The destination columns whose samples lie between the column bounds,
// where both taps of a row are neighbours: [begin, end). Columns only grow
// from left to right, so the three kinds come in three runs.
struct InteriorRun {
  int begin, end;
};

InteriorRun FindInteriorRun(const SmoothBlock& b) {
  InteriorRun run{b.width, b.width};
  std::int64_t x = b.startX;
  for (int i = 0; i < b.width; ++i, x += b.stepX) {
    const std::int64_t c = x >> 16;
    if (c >= b.bounds.xMax) {
      run.end = i;
      break;
    }
    if (c >= b.bounds.xMin && run.begin == b.width) run.begin = i;
  }
  run.end = std::max(run.begin, run.end);
  return run;
}

// Two neighbouring pixels of one row as eight lanes [left, right], times
// the weights [256 - w, w].
__m128i WeightedPair(const u32* p, __m128i weights) {
  const __m128i pair = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
  return _mm_mullo_epi16(pair, weights);
}

// One row of two samples: (left (256 - w) + right w) >> 8 for samples A and B.
__m128i InterpolateRow(const u32* row, std::int64_t cA, std::int64_t cB, __m128i weightsA, __m128i weightsB) {
  const __m128i a = WeightedPair(row + cA, weightsA), b = WeightedPair(row + cB, weightsB);
  return _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b)), 8);
}

// [w, w, w, w] for sample A and [v, v, v, v] for sample B.
__m128i PairWeights(int w, int v) {
  const __m128i both = _mm_cvtsi32_si128(w | v << 16);
  const __m128i doubled = _mm_unpacklo_epi16(both, both);
  return _mm_unpacklo_epi32(doubled, doubled);
}

// The pixels [begin, end) of one row, two at a time; end - begin is even.
void VectorInterior(KernelCase kc, int o, const SmoothBlock& b, int begin, int end, const SampleTaps& rows, u32* dst) {
  const u32* row0 = b.srcOrigin + rows.row0;
  const u32* row1 = b.srcOrigin + rows.row1;
  const LaneSse2 weightY{_mm_set1_epi16(static_cast<short>(rows.wy))};
  const __m128i full = _mm_set1_epi16(256);
  std::int64_t x = b.startX + begin * b.stepX;
  for (int i = begin; i < end; i += 2, x += 2 * b.stepX) {
    const std::int64_t xB = x + b.stepX;
    const __m128i w = PairWeights(int((x >> 8) & 0xFF), int((xB >> 8) & 0xFF));
    const __m128i inv = _mm_sub_epi16(full, w);
    const __m128i weightsA = _mm_unpacklo_epi64(inv, w), weightsB = _mm_unpackhi_epi64(inv, w);
    const LaneSse2 top{InterpolateRow(row0, x >> 16, xB >> 16, weightsA, weightsB)};
    const LaneSse2 bottom{InterpolateRow(row1, x >> 16, xB >> 16, weightsA, weightsB)};
    const LaneSse2 sample = MixLanes(bottom, top, weightY);
    __m128i* out = reinterpret_cast<__m128i*>(dst + i);
    const LaneSse2 d{_mm_unpacklo_epi8(_mm_loadl_epi64(out), _mm_setzero_si128())};
    _mm_storel_epi64(out, _mm_packus_epi16(CombineLanes(kc, o, sample, d).v, _mm_setzero_si128()));
  }
}

// Clamped columns and the odd pixel left over by the pairs go through the
// lane model; the neighbouring taps of the rest two at a time.
void RunVector(KernelCase kc, int o, const SmoothBlock& b) {
  const InteriorRun run = FindInteriorRun(b);
  const int pairedEnd = run.begin + (run.end - run.begin) / 2 * 2;
  std::int64_t y = b.startY;
  for (int j = 0; j < b.height; ++j, y += b.stepY) {
    u32* dst = b.dst + j * b.dstPitch;
    auto model = [&](int from, int to) {
      std::int64_t x = b.startX + from * b.stepX;
      for (int i = from; i < to; ++i, x += b.stepX) {
        dst[i] = EmulatedPixel(kc, o, b.srcOrigin, FindSampleTaps(b.bounds, b.srcPitch, x, y), dst[i]);
      }
    };
    model(0, run.begin);
    if (pairedEnd > run.begin) {
      VectorInterior(kc, o, b, run.begin, pairedEnd, FindSampleTaps(b.bounds, b.srcPitch, b.startX, y), dst);
    }
    model(pairedEnd, b.width);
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
  if (build == LaneBuild::Vector) {
    RunVector(kernelCase, opacity, block);
    return;
  }
#else
  (void)build;
#endif
  RunEmulated(kernelCase, opacity, block);
}

}  // namespace kvq
