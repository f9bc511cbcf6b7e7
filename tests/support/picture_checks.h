#pragma once

#include <cstdint>
#include <vector>

#include "graphics/picture_bytes.h"
#include "tests/support/fixture_bytes.h"

namespace kvq {
class CImage32;
}

// Checks shared by the tests of the picture decoders.
namespace kvq::test {

using PixelRows = std::vector<std::vector<uint32_t>>;

// The picture's pixels, top row first; empty when it has none.
PixelRows ReadPixelRows(const CImage32& image);
// Makes the picture from equally long rows, top row first.
void MakePicture(CImage32& image, const PixelRows& rows, bool hasAlpha = false);

using PictureDecoder = int (*)(CImage32& image, ByteSpan file);

struct DamagedCase {
  const char* name;
  Bytes file;
  int expected;
};

// Each file gives its code and leaves the picture (made before) empty.
void ExpectDamagedCases(PictureDecoder decode, const std::vector<DamagedCase>& cases);

// The size of the first cut of the file, shorter than upTo, that decodes;
// upTo when none does.
size_t FirstCutThatDecodes(PictureDecoder decode, const Bytes& file, size_t upTo);

}  // namespace kvq::test
