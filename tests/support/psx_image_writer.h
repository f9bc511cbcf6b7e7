#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/fixture_bytes.h"

// Layered "PSXImage" fixtures.
namespace kvq::test {

struct PsxLayerFixture {
  uint32_t kind = 1;
  std::string name;
  int32_t rect[4] = {0, 0, 0, 0};
  uint8_t reserved[8] = {};
  uint8_t visible = 1;
  uint8_t opacity = 255;
  uint32_t value = 0;
  // Kind 1 only.
  uint32_t width = 0;
  uint32_t height = 0;
  uint8_t hasAlpha = 0;
  std::vector<uint32_t> pixels;  // rows top to bottom, 0xAARRGGBB
};

struct PsxFixture {
  uint32_t version = 100;
  uint32_t canvas[2] = {800, 600};
  std::optional<uint32_t> layerCount;  // written instead of the number of layers
  std::vector<PsxLayerFixture> layers;
};

Bytes WritePsxImage(const PsxFixture& fixture);

}  // namespace kvq::test
