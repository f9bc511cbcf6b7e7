#pragma once

#include <cstdint>

// The archives' LZSS: a 4096-byte ring of zeros written from position 4078,
// flag bytes read from the least significant bit up (1 = literal byte,
// 0 = two-byte reference of 12-bit ring position and 4-bit length - 3).
namespace kvq {

inline constexpr uint32_t kLzssRingSize = 4096;
inline constexpr uint32_t kLzssStartPosition = 4078;
inline constexpr uint32_t kLzssMinMatch = 3;
inline constexpr uint32_t kLzssMaxMatch = 18;

// Result codes of LzssDecode.
inline constexpr int kLzssOk = 0;
inline constexpr int kLzssEmpty = 1;        // size 0: nothing produced
inline constexpr int kLzssInputEnded = 2;   // the input ended before size bytes came out

// Decodes exactly size bytes into output, never reading past inputSize bytes.
int LzssDecode(const uint8_t* input, uint32_t inputSize, uint8_t* output, uint32_t size);

// The most bytes that inputSize bytes of LZSS can decode to (a flag byte and
// eight references of 18 bytes per 17 input bytes), so that a claimed size can
// be refused before anything is allocated for it.
inline uint64_t LzssMaxDecodedSize(uint32_t inputSize) { return static_cast<uint64_t>(inputSize) * 9; }

}  // namespace kvq
