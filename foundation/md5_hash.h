#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kvq {

// An MD5 context (RFC 1321) that can absorb several strings in a row. Each
// absorption starts a fresh block, pads with the running count of all bits
// absorbed since Initialize and leaves the state to carry on, so only the
// first absorption after Initialize gives the standard MD5 of its string.
// The archives' keystream is built from that chain.
class CMd5Hash {
 public:
  CMd5Hash() { Initialize(); }
  void Initialize();
  // Absorbing an empty string changes nothing.
  void AbsorbAndFinalize(std::string_view bytes);
  // The four state words, little-endian.
  void GetDigest(uint8_t digest[16]) const;

 private:
  void ProcessBlock(const uint8_t block[64]);

  uint32_t m_state[4];
  uint64_t m_bitCount;
};

// 32 lower-case hexadecimal digits, each byte as "%02x" in order.
std::string FormatDigestHex(const uint8_t digest[16]);
// The standard MD5 of text, in hexadecimal.
std::string Md5Hex(std::string_view text);

}  // namespace kvq
