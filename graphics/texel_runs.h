#pragma once

// Walking the spans of a textured or filled polygon for the affine kernels
// and the generic affine loops, with the texels each pixel reads. A span is
// narrowed to the pixels whose texel (or whose clamped bilinear taps) lie in
// the picture, or in a smaller area of it, so that nothing outside is read.

#include <algorithm>
#include <cstdint>

#include "graphics/affine_span_kernels.h"
#include "graphics/bilinear_sample.h"
#include "graphics/image32.h"
#include "graphics/span_table.h"

namespace kvq::texel_runs {

using u32 = std::uint32_t;

inline constexpr int64_t kOne = 65536;
// Half a texel less one unit: bilinear positions are taken around texel centres.
inline constexpr int32_t kHalfTexel = 0x7FFF;

// Steps wrap instead of overflowing; a position past a span's last pixel is never used.
inline int32_t Advance(int32_t position, int32_t step) { return int32_t(uint32_t(position) + uint32_t(step)); }

// A picture's texels and the part of them (`area`, inside the picture) that
// a kernel may read: the whole picture, or the clamp rect of a bilinear loop.
struct TexelView {
  const u32* pixels;
  int32_t width;
  int32_t height;
  CIntRect area;

  const u32* Row(int32_t row) const { return pixels + int64_t(row) * width; }
};

// Inclusive 16.16 ranges of u and v within which a kernel reads inside the picture.
struct TexelBounds {
  int64_t lowU, highU, lowV, highV;
};

inline TexelBounds NearestBounds(const TexelView& t) {
  const CIntRect& a = t.area;
  return {a.left * kOne, a.right * kOne - 1, a.top * kOne, a.bottom * kOne - 1};
}

// The bilinear taps are clamped for the columns left - 1 and right - 1 of the
// area only (rows alike).
inline TexelBounds BilinearBounds(const TexelView& t) {
  const CIntRect& a = t.area;
  return {(a.left - 1) * kOne + kHalfTexel, a.right * kOne - 1 + kHalfTexel, (a.top - 1) * kOne + kHalfTexel,
          a.bottom * kOne - 1 + kHalfTexel};
}

inline int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

inline int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

// Narrows the pixel indices [first, end) to those with low <= p + i * dp <= high.
inline void NarrowAxis(int64_t p, int64_t dp, int64_t low, int64_t high, int64_t& first, int64_t& end) {
  if (dp == 0) {
    if (p < low || p > high) end = first;
    return;
  }
  first = std::max(first, dp > 0 ? CeilDiv(low - p, dp) : CeilDiv(high - p, dp));
  end = std::min(end, (dp > 0 ? FloorDiv(high - p, dp) : FloorDiv(low - p, dp)) + 1);
}

struct TexturedRun {
  u32* dst;
  int count;
  SpanTexture position;
};

// Positions step linearly along a span, so the pixels whose texture position
// lies within the bounds form one stretch of it: the run is cut to that.
inline bool ClampRun(const TexelBounds& bounds, TexturedRun& run) {
  const SpanTexture t = run.position;
  int64_t first = 0, end = run.count;
  NarrowAxis(t.u, t.du, bounds.lowU, bounds.highU, first, end);
  NarrowAxis(t.v, t.dv, bounds.lowV, bounds.highV, first, end);
  if (end <= first) return false;
  run.dst += first;
  run.count = int(end - first);
  run.position.u = int32_t(t.u + first * t.du);
  run.position.v = int32_t(t.v + first * t.dv);
  return true;
}

inline bool Drawable(const CImage32* image) { return image && image->IsValid() && image->GetPixels(); }
inline bool Drawable(const CImage32& image) { return Drawable(&image); }

// The destination's rect, intersected with the clip rect when there is one.
inline bool DestinationClip(const CImage32& dst, const CIntRect* clip, CIntRect& out) {
  out = dst.GetRect();
  return !clip || IntersectIntRects(out, out, *clip);
}

// The texels of a picture, limited to an area when one is given; false when
// that leaves none.
inline bool ViewTexels(const CImage32& image, const CIntRect* area, TexelView& out) {
  out = TexelView{image.GetPixels(), image.GetWidth(), image.GetHeight(), image.GetRect()};
  return !area || IntersectIntRects(out.area, out.area, *area);
}

// Calls fn (texels, run) for each span of the polygon, narrowed to the
// pixels whose texel (or bilinear taps) lie in the area or the whole source.
template <class RunFn>
void ForEachTexturedRun(const AffineSpanParams& p, bool bilinear, RunFn fn, const CIntRect* area = nullptr) {
  if (!Drawable(p.destination) || !Drawable(p.source)) return;
  CIntRect clip;
  TexelView texels;
  if (!DestinationClip(*p.destination, p.clip, clip) || !ViewTexels(*p.source, area, texels)) return;
  const TexelBounds bounds = bilinear ? BilinearBounds(texels) : NearestBounds(texels);
  int32_t first = 0, last = 0;
  BuildSpanTableTextured(clip, p.corners, p.texture, first, last);
  for (int32_t row = first; row <= last; ++row) {
    SpanRun span;
    TexturedRun run{};
    if (!GetSpanTextured(row, clip, span, run.position)) continue;
    run.dst = p.destination->GetRow(row) + span.x0;
    run.count = span.count;
    if (ClampRun(bounds, run)) fn(texels, run);
  }
}

template <class RunFn>
void ForEachFillRun(const AffineFillParams& p, RunFn fn) {
  if (!Drawable(p.destination)) return;
  CIntRect clip;
  if (!DestinationClip(*p.destination, p.clip, clip)) return;
  int32_t first = 0, last = 0;
  BuildSpanTable(clip, p.corners, first, last);
  for (int32_t row = first; row <= last; ++row) {
    SpanRun span;
    if (GetSpan(row, clip, span)) fn(p.destination->GetRow(row) + span.x0, span.count);
  }
}

// ---- Sources: the source pixel of each destination pixel of a run ------------

struct NearestTexels {
  TexelView texels;
  SpanTexture t;

  u32 Next() {
    const u32 pixel = texels.Row(t.v >> 16)[t.u >> 16];
    t.u = Advance(t.u, t.du);
    t.v = Advance(t.v, t.dv);
    return pixel;
  }
#if KVQ_HAVE_SSE2
  __m128i Next4() {
    const u32 a = Next(), b = Next(), c = Next(), d = Next();
    return _mm_setr_epi32(int(a), int(b), int(c), int(d));
  }
#endif
};

struct Taps {
  u32 tl, tr, bl, br;
  int fx, fy;
};

// The four taps around a bilinear position, clamped at the area's edges.
inline Taps FetchTaps(const TexelView& t, int32_t u, int32_t v) {
  const int32_t x = u - kHalfTexel, y = v - kHalfTexel;
  const int32_t c = x >> 16, r = y >> 16;
  const int32_t left = c < t.area.left ? c + 1 : c, right = c + 1 >= t.area.right ? c : c + 1;
  const u32* top = t.Row(r < t.area.top ? r + 1 : r);
  const u32* bottom = t.Row(r + 1 >= t.area.bottom ? r : r + 1);
  return {top[left], top[right], bottom[left], bottom[right], (x >> 8) & 0xFF, (y >> 8) & 0xFF};
}

struct BilinearTaps {
  TexelView texels;
  SpanTexture t;

  Taps NextTaps() {
    const Taps taps = FetchTaps(texels, t.u, t.v);
    t.u = Advance(t.u, t.du);
    t.v = Advance(t.v, t.dv);
    return taps;
  }
};

struct PlainBilinearTexels : BilinearTaps {
  u32 Next() {
    const Taps k = NextTaps();
    return BilinearPlain(k.tl, k.tr, k.bl, k.br, k.fx, k.fy);
  }
};

}  // namespace kvq::texel_runs
