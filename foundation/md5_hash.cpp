/*
 * Computes MD5 digests and writes them as hexadecimal. AbsorbAndFinalize feeds whole 64-byte
 * blocks to ProcessBlock, then the padded tail, and each block updates the four state words.
 * GetDigest only reads that state, so a digest can be taken between absorptions without disturbing
 * the chain. Md5Hex runs the whole sequence on a fresh context.
 */
#include "foundation/md5_hash.h"

#include <cstring>

#include "foundation/byte_order.h"

namespace kvq {
namespace {

// floor(abs(sin(i + 1)) * 2^32) for i = 0 to 63.
constexpr uint32_t kSineTable[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// One row per round; its four shifts repeat every four steps.
constexpr int kShifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// n must be 1 to 31, since a shift by 32 is undefined; the table's shifts run from 4 to 23.
uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

}  // namespace

void CMd5Hash::Initialize() {
  m_state[0] = 0x67452301;
  m_state[1] = 0xefcdab89;
  m_state[2] = 0x98badcfe;
  m_state[3] = 0x10325476;
  m_bitCount = 0;
}

void CMd5Hash::ProcessBlock(const uint8_t block[64]) {
  uint32_t words[16];
  for (int i = 0; i < 16; ++i) words[i] = LoadLittleEndian32(block + 4 * i);
  uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
  const auto step = [&](uint32_t f, int i, int g) {
    // Unsigned sums wrap modulo 2^32, as MD5 needs. Step 17 has shift kShifts[1][1] = 9 and, from
    // its round's formula, word (5 * 17 + 1) % 16 = 6.
    const uint32_t rotated = RotateLeft(a + f + kSineTable[i] + words[g], kShifts[i / 16][i % 4]);
    // The order matters: each word takes its neighbour's old value, and b changes last because c
    // needs it first.
    a = d;
    d = c;
    c = b;
    b += rotated;
  };
  // One loop per round, so that each round's function stays out of the loop's branches.
  for (int i = 0; i < 16; ++i) step((b & c) | (~b & d), i, i);
  for (int i = 16; i < 32; ++i) step((d & b) | (~d & c), i, (5 * i + 1) % 16);
  for (int i = 32; i < 48; ++i) step(b ^ c ^ d, i, (3 * i + 5) % 16);
  for (int i = 48; i < 64; ++i) step(c ^ (b | ~d), i, (7 * i) % 16);
  m_state[0] += a;
  m_state[1] += b;
  m_state[2] += c;
  m_state[3] += d;
}

void CMd5Hash::AbsorbAndFinalize(std::string_view bytes) {
  if (bytes.empty()) return;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t length = bytes.size();
  // The count takes in message bits only, never padding, and must be updated before the tail
  // stores it.
  m_bitCount += static_cast<uint64_t>(length) * 8;
  for (; length >= 64; data += 64, length -= 64) ProcessBlock(data);
  // The tail, 0x80, zeros up to 56 mod 64 and the bit count: one or two blocks.
  uint8_t tail[128] = {};
  std::memcpy(tail, data, length);
  tail[length] = 0x80;
  // The 0x80 byte and the 8-byte count need 9 bytes. A 55-byte tail just fills one block; with 56
  // the count moves to bytes 120 to 127 of a second.
  const size_t tailLength = length < 56 ? 64 : 128;
  for (int i = 0; i < 8; ++i) tail[tailLength - 8 + i] = static_cast<uint8_t>(m_bitCount >> (8 * i));
  for (size_t offset = 0; offset < tailLength; offset += 64) ProcessBlock(tail + offset);
}

void CMd5Hash::GetDigest(uint8_t digest[16]) const {
  for (int i = 0; i < 4; ++i) {
    StoreLittleEndian32(digest + 4 * i, m_state[i]);
  }
}

std::string FormatDigestHex(const uint8_t digest[16]) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (int i = 0; i < 16; ++i) {
    hex.push_back(kDigits[digest[i] >> 4]);
    hex.push_back(kDigits[digest[i] & 0xF]);
  }
  return hex;
}

std::string Md5Hex(std::string_view text) {
  CMd5Hash hash;
  hash.AbsorbAndFinalize(text);
  uint8_t digest[16];
  hash.GetDigest(digest);
  return FormatDigestHex(digest);
}

}  // namespace kvq
