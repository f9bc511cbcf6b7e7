#pragma once

#include <cstdint>
#include <vector>

namespace kvq {

// An Ogg Vorbis file of the interleaved samples (-1..1), encoded with libvorbisenc at the given
// variable-bit-rate quality (-0.1 to 1). The same samples always give the same bytes.
std::vector<uint8_t> EncodeOggVorbis(int channels, long rate, const std::vector<float>& samples, float quality);

}  // namespace kvq
