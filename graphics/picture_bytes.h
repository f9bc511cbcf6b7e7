#pragma once

#include <cstdint>
#include <span>

#include "foundation/byte_order.h"

// Little-endian access to the bytes of a picture file. Offsets and counts are
// checked with HasBytes before any access; the loads themselves are unchecked.
namespace kvq {

using ByteSpan = std::span<const uint8_t>;

inline bool HasBytes(ByteSpan bytes, uint64_t offset, uint64_t count) {
  return offset <= bytes.size() && count <= bytes.size() - offset;
}

inline uint16_t LoadU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// B, G, R bytes as a pixel with alpha byte 0.
inline uint32_t LoadBgr(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16; }

// Widens a channel of the given bit width to 8 bits by repeating its bits
// (5 bits: v << 3 | v >> 2), so that the largest value becomes 255.
inline uint32_t WidenChannel(uint32_t v, int width) {
  if (width >= 8) return (v >> (width - 8)) & 0xFF;
  uint32_t out = 0;
  for (int shift = 8 - width; shift > -width; shift -= width) out |= shift >= 0 ? v << shift : v >> -shift;
  return out & 0xFF;
}

}  // namespace kvq
