#pragma once

#include <cstdint>
#include <string>

#include "tests/support/fixture_bytes.h"

// TGA fixtures: every image type, ID fields, colour maps, both row orders.
namespace kvq::test {

struct TgaFixture {
  uint8_t type = 2;
  uint8_t depth = 24;
  uint16_t width = 1;
  uint16_t height = 1;
  uint8_t descriptor = 0;  // 0x20: top-down rows
  std::string id;
  uint8_t colorMapType = 0;
  uint16_t mapFirst = 0;
  uint16_t mapLength = 0;
  uint8_t mapBits = 0;
  Bytes colorMap;   // mapLength entries as stored
  Bytes pixelData;  // rows as stored, or run-length packets
};

Bytes WriteTga(const TgaFixture& fixture);

// Run-length packets of pixels of bytesPerPixel bytes each, rows running on
// into each other: repeats of two or more become run packets.
Bytes EncodeTgaRunLength(const Bytes& pixels, size_t bytesPerPixel);

}  // namespace kvq::test
