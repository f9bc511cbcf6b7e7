#include "foundation/chained_words.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace kvq {
namespace {

// Two whole words and three trailing bytes, scrambled with the rotations of the archives (16) and
// of the unlock tables (11): the first word takes the start key, the second the key moved on from
// the first plain word, the trailing bytes stay.
TEST(ChainedWordsTest, ScramblesWordsWithTheRunningKeyBothWays) {
  const std::vector<uint8_t> plain = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  const struct {
    int rotation;
    std::vector<uint8_t> scrambled;
  } cases[] = {
      {16, {0x79, 0x54, 0x37, 0x16, 0x37, 0xD2, 0x6D, 0xA6, 0x09, 0x0A, 0x0B}},
      {11, {0x79, 0x54, 0x37, 0x16, 0x14, 0xCE, 0x5C, 0x90, 0x09, 0x0A, 0x0B}},
  };
  for (const auto& c : cases) {
    const CChainedWordKey key{0x12345678u, 0x9E3779B9u, c.rotation};
    std::vector<uint8_t> bytes = plain;
    ScrambleChainedWords(bytes.data(), bytes.size(), key);
    EXPECT_EQ(bytes, c.scrambled) << "rotation " << c.rotation;
    UnscrambleChainedWords(bytes.data(), bytes.size(), key);
    EXPECT_EQ(bytes, plain) << "rotation " << c.rotation;
  }
}

}  // namespace
}  // namespace kvq
