#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvq {

// Encodes data in the form LzssDecode reads: greedy longest matches found
// through hash chains, references only to bytes already written (at most 4095
// back), so the decoder's ring holds exactly the bytes the encoder meant.
std::vector<uint8_t> LzssEncode(const uint8_t* data, size_t size);

}  // namespace kvq
