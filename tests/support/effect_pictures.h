#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/fixture_bytes.h"
#include "tools/effect_pictures/effect_pictures.h"

namespace kvq {
class CTempGameFolder;
}

namespace kvq::test {

// Top-down rows of 0xRRGGBB values as a 24-bit BMP file.
Bytes WriteBmpRows(const std::vector<std::vector<uint32_t>>& rows);

// Writes our effect pictures as the archive of General/Effect.
void WriteEffectPictures(const CTempGameFolder& folder);

}  // namespace kvq::test
