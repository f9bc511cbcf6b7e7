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

// The two passes' keys while a file is walked section by section.
struct CTwoPassKeys {
  uint32_t first;   // starts at the seed
  uint32_t second;  // starts at the first pass's final key, the one the file keeps
};

// The key the first pass ends on, from the plain bytes alone: the key a file
// keeps, known before a byte of it is scrambled.
uint32_t RunFirstPassKey(const uint8_t* bytes, size_t count, uint32_t key, const RunningKeyRule& rule);
// Both passes in one walk, from the bytes to out (which may be the same
// place); the keys go on from section to section.
void ScrambleBoth(const uint8_t* bytes, uint8_t* out, size_t count, CTwoPassKeys& keys, const RunningKeyRule& rule);
void UnscrambleBoth(const uint8_t* bytes, uint8_t* out, size_t count, CTwoPassKeys& keys, const RunningKeyRule& rule);

}  // namespace kvq
