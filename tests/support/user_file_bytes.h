#pragma once

#include <cstdint>
#include <string>

#include "foundation/file_path.h"
#include "tests/support/fixture_bytes.h"

// Helpers of the user-file tests: files laid out by hand from their formats,
// scrambled by a plain restatement of the running-key rules.
namespace kvq::test {

// The running key written out step by step: c = p ^ low byte of k, then
// k = mix(k) + p + addend, the mix either exchanging the 16-bit halves or the
// bytes inside each half.
inline uint32_t ReferencePass(Bytes& bytes, size_t from, size_t to, uint32_t key, bool swapHalves, uint32_t addend) {
  for (size_t i = from; i < to; ++i) {
    const uint8_t p = bytes[i];
    bytes[i] = static_cast<uint8_t>(p ^ (key & 0xFF));
    const uint32_t mixed = swapHalves ? (key << 16 | key >> 16)
                                      : ((key & 0x00FF00FFu) << 8 | (key & 0xFF00FF00u) >> 8);
    key = mixed + p + addend;
  }
  return key;
}

// The plain image from the signature on, sealed as the files are: two passes over offset 8
// to the end, the first pass's final key appended.
inline Bytes ReferenceSeal(Bytes image, uint32_t seed, bool swapHalves, uint32_t addend) {
  const uint32_t key = ReferencePass(image, 8, image.size(), seed, swapHalves, addend);
  ReferencePass(image, 8, image.size(), key, swapHalves, addend);
  AppendU32(image, key);
  return image;
}

inline void AppendString(Bytes& b, const std::string& s) {
  AppendText(b, s);
  b.push_back(0);
}

}  // namespace kvq::test
