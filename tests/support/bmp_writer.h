#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/fixture_bytes.h"

// BMP fixtures of every header kind, bit depth and compression the reader knows.
namespace kvq::test {

constexpr uint32_t kBmpRgb = 0;
constexpr uint32_t kBmpRle8 = 1;
constexpr uint32_t kBmpRle4 = 2;
constexpr uint32_t kBmpBitFields = 3;

struct BmpFixture {
  uint32_t headerSize = 40;  // 12 (OS/2), 40, 52, 56, 108 or 124
  int32_t width = 1;
  int32_t height = 1;
  uint16_t bitCount = 24;
  uint32_t compression = kBmpRgb;
  uint32_t colorsUsed = 0;
  std::vector<uint32_t> palette;  // 0xXXRRGGBB; OS/2 entries store three bytes, others four
  std::vector<uint32_t> masks;    // red, green, blue: after a 40-byte header, inside longer ones
  Bytes pixelData;                // as stored: bottom-up padded rows, or run-length codes
};

Bytes WriteBmp(const BmpFixture& fixture);

// A fixture whose pixel data holds top-down rows of values: packed rows, or
// run-length codes for RLE8 and RLE4.
BmpFixture BmpFromRows(uint32_t headerSize, uint16_t bitCount, uint32_t compression,
                    const std::vector<std::vector<uint32_t>>& rowsTopDown);

// Packs top-down rows of values (palette indexes, or 16, 24 or 32-bit pixel
// words) into bottom-up rows padded to four bytes.
Bytes PackBmpRows(int bitCount, const std::vector<std::vector<uint32_t>>& rowsTopDown);

// Run-length codes of top-down rows of palette indexes (RLE8, or RLE4 with
// bitCount 4), each row ended by an end-of-line code, then end of picture.
Bytes EncodeBmpRunLength(int bitCount, const std::vector<std::vector<uint32_t>>& rowsTopDown);

}  // namespace kvq::test
