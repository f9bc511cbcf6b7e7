#pragma once

#include <cstddef>
#include <cstdint>

namespace kvq {

// The running byte key of the user files. Each byte is XORed with the low
// byte of a 32-bit key; then the key is mixed and advanced by the plain byte
// and the rule's addend: k = mix(k) + plain + addend.
struct RunningKeyRule {
  enum Mix {
    kSwapHalves,        // the two 16-bit halves exchanged (saved games)
    kSwapBytesInHalves  // the two bytes inside each 16-bit half exchanged (system and shared data)
  };
  Mix mix;
  uint32_t addend;
};

RunningKeyRule PlayDataRule();
RunningKeyRule SystemDataRule();

// One pass over a run of bytes in place from a starting key; each returns the
// key after the last byte. Unscrambling from the key that scrambling started
// with restores the bytes and ends on the same key.
uint32_t ScramblePass(uint8_t* bytes, size_t count, uint32_t key, const RunningKeyRule& rule);
uint32_t UnscramblePass(uint8_t* bytes, size_t count, uint32_t key, const RunningKeyRule& rule);

// The files' two passes: the first from the seed, the second from the first's
// final key, which is returned for the file to keep in plain.
uint32_t ScrambleTwoPasses(uint8_t* bytes, size_t count, uint32_t seed, const RunningKeyRule& rule);
// Undoes both: the second pass from the kept key, then the first from the
// seed. Returns the first pass's final key, which equals the kept key when the
// bytes are the ones that were scrambled.
uint32_t UnscrambleTwoPasses(uint8_t* bytes, size_t count, uint32_t keptKey, uint32_t seed, const RunningKeyRule& rule);

}  // namespace kvq
