#include "foundation/lzss.h"

namespace kvq {

int LzssDecode(const uint8_t* input, uint32_t inputSize, uint8_t* output, uint32_t size) {
  if (size == 0) return kLzssEmpty;
  uint8_t ring[kLzssRingSize] = {};
  uint32_t r = kLzssStartPosition;
  uint32_t in = 0;
  uint32_t out = 0;
  uint32_t flags = 0;  // the flag bits left, above a marker bit that counts them
  while (true) {
    flags >>= 1;
    if ((flags & 0x100) == 0) {
      if (in == inputSize) return kLzssInputEnded;
      flags = input[in++] | 0xFF00u;
    }
    if (flags & 1) {
      if (in == inputSize) return kLzssInputEnded;
      const uint8_t c = input[in++];
      output[out++] = c;
      ring[r] = c;
      r = (r + 1) % kLzssRingSize;
      if (out == size) return kLzssOk;
      continue;
    }
    if (inputSize - in < 2) return kLzssInputEnded;
    const uint32_t b0 = input[in];
    const uint32_t b1 = input[in + 1];
    in += 2;
    const uint32_t position = b0 | (b1 & 0xF0) << 4;
    const uint32_t length = (b1 & 0x0F) + kLzssMinMatch;
    for (uint32_t k = 0; k < length; ++k) {
      // Byte by byte: a reference may read what it has just written.
      const uint8_t c = ring[(position + k) % kLzssRingSize];
      output[out++] = c;
      ring[r] = c;
      r = (r + 1) % kLzssRingSize;
      if (out == size) return kLzssOk;
    }
  }
}

}  // namespace kvq
