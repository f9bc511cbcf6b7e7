#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/fixture_bytes.h"

// PNG fixtures written through libpng with any colour type, bit depth,
// palette, transparency chunk and interlacing.
namespace kvq::test {

struct PngFixture {
  uint32_t width = 1;
  uint32_t height = 1;
  int colorType = 2;  // PNG_COLOR_TYPE_*
  int bitDepth = 8;
  bool interlaced = false;
  int compressionLevel = -1;  // zlib's; 0 stores the data as it is
  std::vector<uint32_t> palette;  // 0x00RRGGBB
  Bytes transparency;             // tRNS: alpha per palette entry
  std::vector<uint16_t> transparentGrey;  // tRNS of a grey picture: one value
  std::vector<Bytes> rows;        // top-down rows as the PNG stores them (see PackPngRow)
};

// An empty result means libpng refused the fixture.
Bytes WritePngFixture(const PngFixture& fixture);

// Recomputes the checksum of every whole chunk, so that a patched or
// mutated file is judged on its content rather than rejected for its CRC.
void FixPngChunkCrcs(Bytes& file);

// Packs samples (channel values in file order) at a bit depth: below 8 bits
// from the most significant bit of each byte, 16 bits big-endian.
Bytes PackPngRow(int bitDepth, const std::vector<uint32_t>& samples);

}  // namespace kvq::test
