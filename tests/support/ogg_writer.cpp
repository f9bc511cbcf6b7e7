#include "tests/support/ogg_writer.h"

#include <cmath>

#include "tools/demo_music/ogg_vorbis_encoder.h"

namespace kvq::test {

Bytes WriteOggVorbis(int channels, long rate, const std::vector<float>& samples) {
  // A middling quality: small fixtures that still decode close to their samples.
  return EncodeOggVorbis(channels, rate, samples, 0.4f);
}

std::vector<float> SineSamples(int channels, long rate, long frames, double hertz, double amplitude) {
  std::vector<float> samples;
  samples.reserve(static_cast<size_t>(frames * channels));
  for (long i = 0; i < frames; ++i) {
    const auto value = static_cast<float>(amplitude * std::sin(2.0 * M_PI * hertz * i / rate));
    for (int c = 0; c < channels; ++c) samples.push_back(value);
  }
  return samples;
}

}  // namespace kvq::test
