/*
 * Compares the engine's MD5 and the archive keystream built on it with known digests and with a
 * second implementation. The engine's chain carries its state and bit count from one absorption to
 * the next, which fixed digests alone cannot check. The reference class below reproduces that
 * chaining; it is first checked against a known digest and then used to confirm the keystream
 * digest by digest.
 */
#include "foundation/md5_hash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/pack_archive.h"

namespace kvq {
namespace {

// The last three lengths surround the padding limit. 55 bytes plus the 0x80 byte and the 8 length
// bytes fill one block of 64, 56 bytes spill into a second, and 64 bytes need a second block for
// padding alone.
TEST(Md5HashTest, RfcSuite) {
  const struct {
    std::string text;
    const char* digest;
  } cases[] = {
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      {std::string(55, 'x'), "04364420e25c512fd958a70738aa8f72"},
      {std::string(56, 'x'), "668a72d5ba17f08e62dabcafad6db14b"},
      {std::string(64, 'x'), "c1bb4f81d892b2d57947682aeb252456"},
  };
  for (const auto& c : cases) EXPECT_EQ(Md5Hex(c.text), c.digest) << c.text.size() << " bytes";
}

// Standard MD5 pads even an empty message and transforms one block. Here no block is run, so the
// digest is the four starting words, low byte first: 0x67452301 prints as 01234567.
TEST(Md5HashTest, AnEmptyAbsorptionChangesNothing) {
  EXPECT_EQ(Md5Hex(""), "0123456789abcdeffedcba9876543210") << "the initial state, not the MD5 of nothing";
}

// An MD5 of its own, written from RFC 1321 apart from the engine's: the sine
// table computed, the four rounds spelled out; the state and the bit count
// carry on across absorptions as the archives' keystream wants.
class CReferenceChain {
 public:
  CReferenceChain() {
    for (int i = 0; i < 64; ++i)
      m_t[i] = static_cast<uint32_t>(std::floor(std::fabs(std::sin(i + 1.0)) * 4294967296.0));
  }

  // Pads and digests one text without resetting the state, so a later call continues from the
  // former digest. The bit count covers the earlier texts but not their padding: "abc" followed by
  // "bc" writes 24 and then 40.
  std::string Absorb(const std::string& text) {
    std::vector<uint8_t> message(text.begin(), text.end());
    m_bits += 8ull * text.size();
    message.push_back(0x80);
    while (message.size() % 64 != 56) message.push_back(0);
    for (int i = 0; i < 8; ++i) message.push_back(static_cast<uint8_t>(m_bits >> (8 * i)));
    for (size_t block = 0; block < message.size(); block += 64) Transform(&message[block]);
    uint8_t digest[16];
    for (int i = 0; i < 16; ++i) digest[i] = static_cast<uint8_t>(m_abcd[i / 4] >> (8 * (i % 4)));
    return FormatDigestHex(digest);
  }

 private:
  // s must lie between 1 and 31, since a shift by 32 is undefined; the tables below use 4 to 23.
  static uint32_t Rotl(uint32_t x, int s) { return x << s | x >> (32 - s); }

  void Transform(const uint8_t* block) {
    uint32_t x[16];
    for (int i = 0; i < 16; ++i) {
      // The top byte is cast first because a value of 0x80 or more shifted by 24 does not fit a
      // signed int.
      x[i] =
          block[4 * i] | block[4 * i + 1] << 8 | block[4 * i + 2] << 16 | static_cast<uint32_t>(block[4 * i + 3]) << 24;
    }
    uint32_t a = m_abcd[0], b = m_abcd[1], c = m_abcd[2], d = m_abcd[3];
    auto step = [&](uint32_t& w, uint32_t f, int k, int s, int i) { w = Rotl(w + f + x[k] + m_t[i], s); };
    static const int r1[4] = {7, 12, 17, 22}, r2[4] = {5, 9, 14, 20}, r3[4] = {4, 11, 16, 23}, r4[4] = {6, 10, 15, 21};
    // Step 0 updates a from b, c and d; step 1 updates d from a, b and c.
    uint32_t* v[4] = {&a, &d, &c, &b};  // the word each step of a group of four updates
    for (int i = 0; i < 64; ++i) {
      uint32_t& w = *v[i % 4];
      uint32_t& p = *v[(i + 3) % 4];  // the word after w in a, b, c, d order
      uint32_t& q = *v[(i + 2) % 4];
      uint32_t& r = *v[(i + 1) % 4];
      if (i < 16)
        step(w, (p & q) | (~p & r), i, r1[i % 4], i);
      else if (i < 32)
        step(w, (p & r) | (q & ~r), (1 + 5 * i) % 16, r2[i % 4], i);
      else if (i < 48)
        step(w, p ^ q ^ r, (5 + 3 * i) % 16, r3[i % 4], i);
      else
        step(w, q ^ (p | ~r), (7 * i) % 16, r4[i % 4], i);
      w += p;
    }
    m_abcd[0] += a;
    m_abcd[1] += b;
    m_abcd[2] += c;
    m_abcd[3] += d;
  }

  uint32_t m_t[64];
  uint32_t m_abcd[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  uint64_t m_bits = 0;
};

TEST(Md5HashTest, ReferenceChainAgreesWithTheRfc) {
  CReferenceChain chain;
  EXPECT_EQ(chain.Absorb("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

// The one-letter name repeats a single suffix, and the 74-byte name needs more than one block per
// digest. For "title.png" digest 0 absorbs "gnp.eltit", digest 1 "np.eltit", and digest 9 the
// whole name again.
TEST(PackKeystreamTest, SixtyFourChainedDigestsOfTheReversedName) {
  const std::string names[] = {"title.png", "a", std::string(70, 'q') + ".ogg", "\x89\xe6\x91\x9c.png"};
  for (const std::string& name : names) {
    uint8_t keystream[kPackKeystreamSize];
    BuildPackKeystream(name, keystream);
    const std::string reversed(name.rbegin(), name.rend());
    CReferenceChain chain;
    for (size_t i = 0; i < 64; ++i) {
      EXPECT_EQ(FormatDigestHex(keystream + 16 * i), chain.Absorb(reversed.substr(i % reversed.size())))
          << name << " " << i;
    }
  }
}

TEST(PackKeystreamTest, FirstDigestIsTheStandardMd5OfTheReversedName) {
  uint8_t keystream[kPackKeystreamSize];
  BuildPackKeystream("cba", keystream);
  EXPECT_EQ(FormatDigestHex(keystream), "900150983cd24fb0d6963f7d28e17f72");
  // The key is the digest of the name as given, unlike the keystream, which reverses it.
  EXPECT_EQ(PackKeyV5("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
}  // namespace kvq
