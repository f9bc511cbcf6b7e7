#include "foundation/chained_words.h"

#include <bit>

#include "foundation/byte_order.h"

namespace kvq {
namespace {

// Both directions XOR each word with the running key; the key moves on from the plain word,
// which is the word read when scrambling and the word written when unscrambling.
void RunChainedWords(uint8_t* bytes, size_t count, const CChainedWordKey& key, bool scrambling) {
  uint32_t running = key.start;
  for (size_t offset = 0; offset + 4 <= count; offset += 4) {
    const uint32_t read = LoadLittleEndian32(bytes + offset);
    const uint32_t written = read ^ running;
    StoreLittleEndian32(bytes + offset, written);
    running += key.mixing ^ std::rotl(scrambling ? read : written, key.rotation);
  }
}

}  // namespace

void ScrambleChainedWords(uint8_t* bytes, size_t count, const CChainedWordKey& key) {
  RunChainedWords(bytes, count, key, true);
}

void UnscrambleChainedWords(uint8_t* bytes, size_t count, const CChainedWordKey& key) {
  RunChainedWords(bytes, count, key, false);
}

}  // namespace kvq
