#pragma once

#include <cstddef>
#include <cstdint>

// Scrambling by little-endian 32-bit words with a running key: each word is
// XORed with the key, which then moves on by the mixing constant XORed with
// the plain word rotated left. Trailing bytes that make no whole word stay as
// they are.
namespace kvq {

struct CChainedWordKey {
  uint32_t start;
  uint32_t mixing;
  int rotation;
};

void ScrambleChainedWords(uint8_t* bytes, size_t count, const CChainedWordKey& key);
void UnscrambleChainedWords(uint8_t* bytes, size_t count, const CChainedWordKey& key);

}  // namespace kvq
