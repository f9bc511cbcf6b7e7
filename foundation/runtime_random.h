#pragma once

#include <cstdint>

// The runtime's pseudo-random generator: the classic linear congruence
// state = state * 214013 + 2531011 (modulo 2^32), answering bits 16..30.
// It is the engine's own, never the C library's, so that a seed gives the
// same numbers on every platform. Start-up seeds it once from the
// millisecond clock; tests seed it to make weather, particles, the Dissolve
// table and transitions reproducible. Main thread only.
namespace kvq {

// Sets the generator's state.
void srand(uint32_t seed);

// The next number, 0 to 32767.
int rand();

}  // namespace kvq
