#pragma once

#include <vector>

#include "tests/support/fixture_bytes.h"

namespace kvq::test {

// An Ogg Vorbis file of the interleaved samples (-1..1), encoded with
// libvorbisenc at a middling variable bit rate.
Bytes WriteOggVorbis(int channels, long rate, const std::vector<float>& samples);

// A sine tone of the given length, the same in every channel.
std::vector<float> SineSamples(int channels, long rate, long frames, double hertz, double amplitude);

}  // namespace kvq::test
