#pragma once

// The two bilinear samples of four taps TL, TR, BL, BR with the weights fx
// and fy (0 to 255) of the right column and the bottom row, on every byte.

#include <cstdint>

#include "graphics/kernel_rows.h"
#include "graphics/pixel_lanes.h"

namespace kvq {

// The MMX sample: each row interpolated and shifted, then the two rows.
template <class V>
V BilinearLanes(const V& tl, const V& tr, const V& bl, const V& br, const V& fx, const V& fy) {
  const V gx = V::All(256) - fx, gy = V::All(256) - fy;
  return Srl(Srl(tl * gx + tr * fx, 8) * gy + Srl(bl * gx + br * fx, 8) * fy, 8);
}

// The plain sample: both products kept whole and shifted once.
inline std::uint32_t BilinearPlain(std::uint32_t tl, std::uint32_t tr, std::uint32_t bl, std::uint32_t br, int fx,
                                   int fy) {
  auto byte = [](std::uint32_t p, int i) { return int((p >> (8 * i)) & 0xFF); };
  std::uint32_t out = 0;
  for (int i = 0; i < 4; ++i) {
    const int top = byte(tl, i) * (256 - fx) + byte(tr, i) * fx;
    const int bottom = byte(bl, i) * (256 - fx) + byte(br, i) * fx;
    out |= std::uint32_t((top * (256 - fy) + bottom * fy) >> 16) << (8 * i);
  }
  return out;
}

// The MMX set's combination of a sample with the destination: all four lanes
// mixed (a weight of 0 gives the destination back, which is what "nothing
// written" leaves). Every lane stays within 0..255.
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

}  // namespace kvq
