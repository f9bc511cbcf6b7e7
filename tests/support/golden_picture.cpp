#include "tests/support/golden_picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "graphics/image32.h"
#include "graphics/png_file.h"
#include "tools/kvqpack/pack_folder.h"

namespace kvq::test {

bool CompareWithGolden(const CImage32& picture, const std::string& path) {
  if (const char* update = std::getenv("KVQ_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    CImage32 opaque;
    opaque.Create(picture.GetWidth(), picture.GetHeight());
    opaque.SetHasAlpha(false);
    for (int y = 0; y < picture.GetHeight(); ++y) {
      for (int x = 0; x < picture.GetWidth(); ++x) opaque.GetRow(y)[x] = picture.GetPixel(x, y) | 0xFF000000u;
    }
    std::vector<uint8_t> png;
    EXPECT_EQ(EncodePng(&opaque, png), kPngOk);
    WriteOutputFile(path, png);
    return true;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    ADD_FAILURE() << path << " is missing; KVQ_UPDATE_GOLDEN=1 writes it";
    return false;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  CImage32 golden;
  if (DecodePng(golden, bytes) != kPngOk || golden.GetWidth() != picture.GetWidth() ||
      golden.GetHeight() != picture.GetHeight()) {
    ADD_FAILURE() << path << " cannot be read or has another size";
    return false;
  }
  int differing = 0;
  for (int y = 0; y < golden.GetHeight(); ++y) {
    for (int x = 0; x < golden.GetWidth(); ++x) {
      const uint32_t want = golden.GetPixel(x, y) | 0xFF000000u;
      const uint32_t got = picture.GetPixel(x, y) | 0xFF000000u;
      if (want != got && differing++ < 5) {
        ADD_FAILURE() << path << " pixel " << x << "," << y << ": " << std::hex << got << " against " << want;
      }
    }
  }
  EXPECT_EQ(differing, 0) << path;
  return false;
}

}  // namespace kvq::test
