#pragma once

#include <cstdint>

#include "tests/support/fixture_bytes.h"

namespace kvq::test {

// An AVI file with one PCM audio stream (no video), the samples in chunks
// of about a tenth of a second, with an index.
Bytes WriteAviWithAudio(uint16_t channels, uint32_t rate, uint16_t bits, const Bytes& samples);

}  // namespace kvq::test
