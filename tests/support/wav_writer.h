#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/fixture_bytes.h"

// RIFF WAVE files for the decoder tests, whole or in pieces so that a test
// can build damaged ones.
namespace kvq::test {

// A chunk: id, the declared size, the body and a pad byte when the body is odd.
Bytes WavChunk(const std::string& id, const Bytes& body);
// Only the header of a chunk, with whatever size a test declares.
Bytes WavChunkHeader(const std::string& id, uint32_t declaredSize);
// A format chunk body: block align and bytes per second follow from the rest.
Bytes WavFormatBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits);
// "RIFF", a size, "WAVE" and the chunks as given.
Bytes RiffWave(const std::vector<Bytes>& chunks);
// A plain PCM file.
Bytes WriteWav(uint16_t channels, uint32_t rate, uint16_t bits, const Bytes& samples);

// Samples as little-endian 16-bit words.
Bytes Pcm16(const std::vector<int16_t>& samples);
// Interleaved 16-bit frames where every sample tells its own frame: frame i
// of channel c holds (i * 7 + c * 3) wrapped to 16 bits, so any frame read
// back shows where it came from.
Bytes CountingPcm16(uint16_t channels, uint32_t frames);
int16_t CountingSample(uint32_t frame, uint16_t channel);

}  // namespace kvq::test
