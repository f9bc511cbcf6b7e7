#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/fixture_bytes.h"

namespace kvq {
class CTempGameFolder;
}

// The effect node's pictures, drawn by the tests themselves: an archive
// "General/Effect.dat" with snow, bubble strip, light, noise strip and the
// three warp textures, each a simple pattern that shows where it lands.
namespace kvq::test {

// Top-down rows of 0xRRGGBB values as a 24-bit BMP file.
Bytes WriteBmpRows(const std::vector<std::vector<uint32_t>>& rows);

// The noise strip's tile f is grey (f + 1) x 8 all over.
constexpr uint32_t NoiseTileGrey(int tile) { return static_cast<uint32_t>(tile + 1) * 8u; }

void WriteEffectPictures(const CTempGameFolder& folder);

}  // namespace kvq::test
