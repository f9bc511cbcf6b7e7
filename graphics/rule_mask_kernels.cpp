#include "graphics/rule_mask_kernels.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "graphics/blit_pixel_ops.h"
#include "graphics/blit_setup.h"
#include "graphics/image32.h"
#include "graphics/pixel_lanes.h"
#include "graphics/texel_runs.h"

namespace kvq {
namespace {

using u32 = std::uint32_t;
using blit_ops::Alpha;
using blit_ops::MapColourKeepAlpha;
using texel_runs::Drawable;

// Per pixel the visibility is m = R * q - T, with R the rule value,
// q = 0x10000 / softEdge and T set by the progress. It depends on R alone, so
// it is worked out once per call for all 256 rule values.
struct Visibility {
  // Plain set: -1 leaves the pixel, 1 to 254 is the soft edge (m >> 8), 256 fully shown.
  std::array<int16_t, 256> plain;
  // MMX set: m >> 8 limited to 0 .. 255 (0 gives the destination back) in the
  // four 16-bit lanes of a pixel.
  std::array<uint64_t, 256> lanes;
};

constexpr int kShown = 256;

Visibility MakeVisibility(int32_t softEdge, double progress) {
  const int64_t q = 0x10000 / std::max<int64_t>(softEdge, 1);
  const int64_t t = TruncToInt((std::max(softEdge, 1) + 256.0) * progress * double(q) - 0x10000);
  Visibility v{};
  for (int r = 0; r < 256; ++r) {
    const int64_t m = r * q - t;
    v.plain[size_t(r)] = int16_t(m > 65279 ? kShown : m >= 256 ? m >> 8 : -1);
    v.lanes[size_t(r)] = uint64_t(std::clamp<int64_t>(m >> 8, 0, 255)) * 0x0001000100010001ull;
  }
  return v;
}

// The plain set weighs the source by w and the destination by 255 - w, and
// leaves the destination's alpha byte alone.
// A weight of 256 (the opaque blit, fully shown) copies the whole source pixel.
template <class Weight>
void PlainMix(u32& d, u32 s, int visibility, Weight weight) {
  if (visibility < 0) return;
  const int w = weight(visibility, s);
  if (w == kShown) {
    d = s;
    return;
  }
  d = MapColourKeepAlpha(s, d, [w](int sc, int dc) { return (w * sc + (255 - w) * dc) >> 8; });
}

// The MMX set mixes all four bytes by the weight w: (s * w + d * (256 - w)) >> 8.
struct RuleBlitOp {
  int o;
  void Plain(u32& d, u32 s, int visibility) const {
    PlainMix(d, s, visibility, [](int k, u32) { return k; });
  }
  template <class V>
  V Mmx(const V& s, const V& d, const V& v) const {
    return MixLanes(s, d, v);
  }
};

struct RuleOpacityOp {
  int o;
  void Plain(u32& d, u32 s, int visibility) const {
    PlainMix(d, s, visibility, [this](int k, u32) { return k == kShown ? o : (o * k) >> 8; });
  }
  template <class V>
  V Mmx(const V& s, const V& d, const V& v) const {
    return MixLanes(s, d, Srl(v * V::All(o), 8));
  }
};

struct RuleAlphaOp {
  int o;
  void Plain(u32& d, u32 s, int visibility) const {
    PlainMix(d, s, visibility, [this](int k, u32 px) {
      return k == kShown ? (o * Alpha(px)) >> 8 : (k * Alpha(px) * o) >> 16;
    });
  }
  template <class V>
  V Mmx(const V& s, const V& d, const V& v) const {
    return MixLanes(s, d, Srl(Srl(v * BroadcastAlpha(s), 8) * V::All(o), 8));
  }
};

struct RuleRun {
  u32* dst;
  const u32* src;
  const u32* rule;
  int count;
};

int RuleValue(u32 pixel) { return int(pixel & 0xFF); }

template <class Op>
void PlainRuleRow(const Op& op, const Visibility& vis, const RuleRun& r) {
  for (int i = 0; i < r.count; ++i) op.Plain(r.dst[i], r.src[i], vis.plain[size_t(RuleValue(r.rule[i]))]);
}

template <class Op>
void EmulatedRuleRow(const Op& op, const Visibility& vis, const RuleRun& r) {
  for (int i = 0; i < r.count; ++i) {
    const LaneEmu v = LaneEmu::All(int(vis.lanes[size_t(RuleValue(r.rule[i]))] & 0xFFFF));
    r.dst[i] = op.Mmx(LaneEmu::Unpack(r.src[i]), LaneEmu::Unpack(r.dst[i]), v).Pack();
  }
}

#if KVQ_HAVE_SSE2

// Four pixels; the rule weights come from the table already spread over the lanes.
template <class Op>
void RuleBlock4(const Op& op, const Visibility& vis, u32* dst, const u32* src, const u32* rule) {
  const auto weights = [&](int i) {
    return LaneSse2{_mm_set_epi64x(int64_t(vis.lanes[size_t(RuleValue(rule[i + 1]))]),
                                   int64_t(vis.lanes[size_t(RuleValue(rule[i]))]))};
  };
  const __m128i zero = _mm_setzero_si128();
  const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
  const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
  const LaneSse2 lo = op.Mmx(LaneSse2{_mm_unpacklo_epi8(s, zero)}, LaneSse2{_mm_unpacklo_epi8(d, zero)}, weights(0));
  const LaneSse2 hi = op.Mmx(LaneSse2{_mm_unpackhi_epi8(s, zero)}, LaneSse2{_mm_unpackhi_epi8(d, zero)}, weights(2));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(lo.v, hi.v));
}

template <class Op>
void VectorRuleRow(const Op& op, const Visibility& vis, const RuleRun& r) {
  int i = 0;
  for (; i + 4 <= r.count; i += 4) RuleBlock4(op, vis, r.dst + i, r.src + i, r.rule + i);
  const int rest = r.count - i;
  if (rest == 0) return;
  // The last one to three pixels go through small buffers, so that nothing
  // past the row's end is read or written.
  u32 dst[4] = {}, src[4] = {}, rule[4] = {};
  std::memcpy(dst, r.dst + i, size_t(rest) * 4);
  std::memcpy(src, r.src + i, size_t(rest) * 4);
  std::memcpy(rule, r.rule + i, size_t(rest) * 4);
  RuleBlock4(op, vis, dst, src, rule);
  std::memcpy(r.dst + i, dst, size_t(rest) * 4);
}

#endif

template <class Op>
void RuleRow(const Op& op, const Visibility& vis, KernelPath path, LaneBuild build, const RuleRun& run) {
  if (path == KernelPath::Plain) {
    PlainRuleRow(op, vis, run);
    return;
  }
#if KVQ_HAVE_SSE2
  if (build != LaneBuild::Emulated) {
    VectorRuleRow(op, vis, run);
    return;
  }
#else
  (void)build;
#endif
  EmulatedRuleRow(op, vis, run);
}

// The source placed at (x, y) and the rule image placed at (ruleX, ruleY),
// both within the clip and the destination: the source clipped, the rule
// image clipped to that, and the source once more to the common area.
bool RuleClip(const RuleMaskParams& p, CIntRect& dstRect, CIntRect& srcRect) {
  CIntRect sourceArea, sourceRect, ruleArea, ruleRect;
  return BlitClip(*p.destination, p.x, p.y, *p.source, p.sourceRect, p.clip, sourceArea, sourceRect) &&
         BlitClip(*p.destination, p.ruleX, p.ruleY, *p.rule, nullptr, &sourceArea, ruleArea, ruleRect) &&
         BlitClip(*p.destination, p.x, p.y, *p.source, p.sourceRect, &ruleArea, dstRect, srcRect);
}

template <class Op>
void RunRule(const Op& op, const RuleMaskParams& p, KernelPath path, LaneBuild build) {
  if (!Drawable(p.destination) || !Drawable(p.source) || !Drawable(p.rule)) return;
  CIntRect dstRect, srcRect;
  if (!RuleClip(p, dstRect, srcRect)) return;
  const Visibility vis = MakeVisibility(p.softEdge, p.progress);
  const int64_t ruleLeft = int64_t(dstRect.left) - p.ruleX, ruleTop = int64_t(dstRect.top) - p.ruleY;
  for (int32_t j = 0; j < dstRect.Height(); ++j) {
    const RuleRun run{p.destination->GetRow(dstRect.top + j) + dstRect.left,
                      p.source->GetRow(srcRect.top + j) + srcRect.left,
                      p.rule->GetRow(int32_t(ruleTop + j)) + ruleLeft, dstRect.Width()};
    RuleRow(op, vis, path, build, run);
  }
}

RuleMaskParams Params(CImage32& dst, int32_t x, int32_t y, const CImage32& src, const CIntRect* srcRect,
                      const CIntRect* clip, const CImage32& rule, int32_t softEdge, int32_t ruleX, int32_t ruleY,
                      double progress) {
  return RuleMaskParams{&dst, x, y, &src, srcRect, clip, &rule, softEdge, ruleX, ruleY, progress};
}

}  // namespace

void RuleMaskRows(KernelCase kernelCase, const RuleMaskParams& p, int opacity, KernelPath path, LaneBuild build) {
  const int o = std::clamp(opacity, 0, 255);
  switch (kernelCase) {
    case KernelCase::Opaque:
      RunRule(RuleBlitOp{o}, p, path, build);
      break;
    case KernelCase::Half:
    case KernelCase::Opacity:
      RunRule(RuleOpacityOp{o}, p, path, build);
      break;
    case KernelCase::Alpha:
    case KernelCase::AlphaOpacity:
      RunRule(RuleAlphaOp{o}, p, path, build);
      break;
  }
}

void RuleMaskBlit(CImage32& dst, int32_t x, int32_t y, const CImage32& src, const CIntRect* srcRect,
                  const CIntRect* clip, const CImage32& rule, int32_t softEdge, int32_t ruleX, int32_t ruleY,
                  double progress) {
  RuleMaskRows(KernelCase::Opaque, Params(dst, x, y, src, srcRect, clip, rule, softEdge, ruleX, ruleY, progress), 255,
               ChooseKernelPath(), LaneBuild::Vector);
}

void RuleMaskBlitOpacity(CImage32& dst, int32_t x, int32_t y, const CImage32& src, const CIntRect* srcRect,
                         const CIntRect* clip, const CImage32& rule, int32_t softEdge, int32_t ruleX, int32_t ruleY,
                         double progress, int opacity) {
  RuleMaskRows(KernelCase::Opacity, Params(dst, x, y, src, srcRect, clip, rule, softEdge, ruleX, ruleY, progress),
               opacity, ChooseKernelPath(), LaneBuild::Vector);
}

void RuleMaskBlitAlpha(CImage32& dst, int32_t x, int32_t y, const CImage32& src, const CIntRect* srcRect,
                       const CIntRect* clip, const CImage32& rule, int32_t softEdge, int32_t ruleX, int32_t ruleY,
                       double progress, int opacity) {
  RuleMaskRows(KernelCase::Alpha, Params(dst, x, y, src, srcRect, clip, rule, softEdge, ruleX, ruleY, progress),
               opacity, ChooseKernelPath(), LaneBuild::Vector);
}

}  // namespace kvq
