/*
 * Packed colours are worked on here one 8-bit channel at a time, and no state is kept between
 * calls.
 */
#include "scene3d/render_colours.h"

#include <algorithm>

namespace kvq {

namespace {

uint32_t Channel(uint32_t c, int shift) { return (c >> shift) & 0xFF; }

}  // namespace

uint32_t ScaleColour(uint32_t c, double k) {
  // Out-of-range factors (NaN included) are held to 0 to 1, so the casts stay defined.
  if (!(k > 0)) return 0;
  k = std::min(k, 1.0);
  // The cast truncates: a channel of 255 at k 0.5 gives 127.
  const auto scaled = [&](int shift) { return uint32_t(double(Channel(c, shift)) * k); };
  return (scaled(16) * 256 + scaled(8)) * 256 + scaled(0);
}

uint32_t MultiplyColours(uint32_t a, uint32_t b) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) out |= (Channel(a, shift) * Channel(b, shift) / 255) << shift;
  return out;
}

uint32_t AddColoursSaturated(uint32_t a, uint32_t b) {
  uint32_t out = 0;
  // Holding each sum at 255 keeps a carry, as from 200 + 100, out of the next channel.
  for (int shift = 0; shift < 24; shift += 8) out |= std::min(Channel(a, shift) + Channel(b, shift), 255u) << shift;
  return out;
}

}  // namespace kvq
