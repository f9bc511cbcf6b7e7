/*
 * Checks LzssDecode in two ways: against hand-built streams whose result code and bytes are
 * spelled out, and by decoding what LzssEncode makes of generated data. Ref and Cat put the
 * streams together. Every decode goes through Decode, which first fills the output with 0xEE, so a
 * test can also see which bytes a failed decode left unwritten.
 */
#include "foundation/lzss.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "tools/kvqpack/lzss_encoder.h"

namespace kvq {
namespace {

using Bytes = std::vector<uint8_t>;

// Decodes from a heap copy of exactly the input's size, so that a read past
// the stored bytes shows under the address sanitizer.
int Decode(const Bytes& input, Bytes& output, uint32_t size) {
  auto exact = std::make_unique<uint8_t[]>(input.size());
  std::copy(input.begin(), input.end(), exact.get());
  output.assign(size, 0xEE);
  return LzssDecode(exact.get(), static_cast<uint32_t>(input.size()), output.data(), size);
}

// A reference to ring position p of length n (3 to 18).
Bytes Ref(uint32_t p, uint32_t n) {
  // The first byte is the low 8 bits of p; the second holds the top 4 bits of p above n - 3.
  // Ref(4078, 5) is position 0xFEE with length code 2, so the bytes are EE F2.
  return {static_cast<uint8_t>(p & 0xFF), static_cast<uint8_t>(((p >> 4) & 0xF0) | (n - 3))};
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(LzssTest, EdgeStreams) {
  struct Case {
    const char* what;
    Bytes input;
    uint32_t size;
    int result;
    Bytes output;
  };
  // A flag bit of 1 marks a literal and 0 a reference, and the first byte written lands at ring
  // position 4078. So 0x01, 'a', Ref(4078, 5) is one literal followed by five copies of it.
  const Case cases[] = {
      {"literals, flags from the low bit", Cat({{0xFF}, {'a', 'b', 'c'}}), 3, kLzssOk, {'a', 'b', 'c'}},
      {"the ring starts as zeros", Cat({{0x00}, Ref(0, 4)}), 4, kLzssOk, {0, 0, 0, 0}},
      {"an overlapping copy reads what it writes", Cat({{0x01}, {'a'}, Ref(4078, 5)}), 6, kLzssOk, Bytes(6, 'a')},
      {"a pattern repeats through the overlap",
       Cat({{0x03}, {'x', 'y'}, Ref(4078, 6)}),
       8,
       kLzssOk,
       {'x', 'y', 'x', 'y', 'x', 'y', 'x', 'y'}},
      {"a copy stops at the size", Cat({{0x01}, {'z'}, Ref(4078, 18)}), 4, kLzssOk, Bytes(4, 'z')},
      {"the ring wraps past its end", Cat({{0x00}, Ref(4095, 3)}), 3, kLzssOk, {0, 0, 0}},
      {"a flag byte with nothing after it", {0xFF}, 1, kLzssInputEnded, {0xEE}},
      {"a reference cut after one byte", {0x00, 0x12}, 3, kLzssInputEnded, {0xEE, 0xEE, 0xEE}},
      {"literals end before the size", Cat({{0xFF}, {'a'}}), 2, kLzssInputEnded, {'a', 0xEE}},
      {"no flag byte at all", {}, 1, kLzssInputEnded, {0xEE}},
      {"size zero produces nothing", {0xFF, 'a'}, 0, kLzssEmpty, {}},
  };
  for (const Case& c : cases) {
    Bytes output;
    EXPECT_EQ(Decode(c.input, output, c.size), c.result) << c.what;
    EXPECT_EQ(output, c.output) << c.what;
  }
}

TEST(LzssTest, ReferencesSeeLiteralsThroughTheRing) {
  // 4078 + 2 = 4080: the third literal written.
  Bytes output;
  // 0x0F gives four literals, at 4078 to 4081, then a reference. From 4080 it copies c and d, and
  // its third byte comes from 4082, the c it has just written.
  ASSERT_EQ(Decode(Cat({{0x0F}, {'a', 'b', 'c', 'd'}, Ref(4080, 3)}), output, 7), kLzssOk);
  EXPECT_EQ(output, Bytes({'a', 'b', 'c', 'd', 'c', 'd', 'c'}));
}

Bytes Sample(size_t size, int kind, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) {
    switch (kind) {
      case 0:
        bytes[i] = static_cast<uint8_t>(random());
        break;  // incompressible
      case 1:
        bytes[i] = static_cast<uint8_t>("abcab"[random() % 5]);
        break;  // few symbols
      case 2:
        bytes[i] = static_cast<uint8_t>(i / 300);
        break;  // long runs
      default:
        // 4099 shares no factor with 7, so the random bytes fall on indexes 0, 4099, 8198 and so
        // on, breaking a pattern that otherwise repeats after 251 bytes.
        bytes[i] = static_cast<uint8_t>((i * 7) % 4099 == 0 ? random() : i % 251);
        break;  // far repeats
    }
  }
  return bytes;
}

TEST(LzssTest, EncoderOutputDecodesToTheSameBytes) {
  // The sizes lie on both sides of the longest copy, 18 bytes, and of the 4096-byte ring.
  for (const size_t size : {1u, 2u, 3u, 17u, 18u, 19u, 4095u, 4096u, 4097u, 70000u}) {
    for (int kind = 0; kind < 4; ++kind) {
      const Bytes plain = Sample(size, kind, static_cast<uint32_t>(size * 4 + kind));
      const Bytes packed = LzssEncode(plain.data(), plain.size());
      Bytes decoded;
      ASSERT_EQ(Decode(packed, decoded, static_cast<uint32_t>(size)), kLzssOk) << size << " kind " << kind;
      ASSERT_EQ(decoded, plain) << size << " kind " << kind;
      EXPECT_LE(size, LzssMaxDecodedSize(static_cast<uint32_t>(packed.size())));
      if (kind == 2 && size > 1000) {
        EXPECT_LT(packed.size(), size / 5) << "runs compress";
      }
    }
  }
}

}  // namespace
}  // namespace kvq
