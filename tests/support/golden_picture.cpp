/*
 * Compares a drawn picture with a stored PNG, or writes that PNG when the environment asks for it.
 * Both ways force alpha to opaque, so only the colour channels count. A comparison first settles
 * that the file exists, decodes and has the same size, then counts the pixels outside the channel
 * tolerance and fails when there are more than the allowed strays.
 */
#include "tests/support/golden_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "graphics/image32.h"
#include "graphics/png_file.h"
#include "tools/kvqpack/pack_folder.h"

namespace kvq::test {

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr int kNamedPixels = 5;

void WriteGolden(const CImage32& picture, const std::string& goldenPath) {
  CImage32 opaque;
  opaque.Create(picture.GetWidth(), picture.GetHeight());
  opaque.SetHasAlpha(false);
  for (int y = 0; y < picture.GetHeight(); ++y) {
    for (int x = 0; x < picture.GetWidth(); ++x) opaque.GetRow(y)[x] = picture.GetPixel(x, y) | kOpaque;
  }
  std::vector<uint8_t> png;
  // ASSERT_EQ returns from this function on failure, so a failed encoding leaves the stored file
  // untouched.
  ASSERT_EQ(EncodePng(&opaque, png), kPngOk);
  WriteOutputFile(goldenPath, png);
}

// Shifts 0, 8 and 16 are compared and the top byte is left out. The limit is inclusive: with a
// difference of 2, 0x10 matches 0x12 but not 0x13.
bool ChannelsWithin(uint32_t a, uint32_t b, int difference) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int ca = static_cast<int>((a >> shift) & 0xFF);
    const int cb = static_cast<int>((b >> shift) & 0xFF);
    if (ca - cb > difference || cb - ca > difference) return false;
  }
  return true;
}

}  // namespace

bool IsUpdatingGoldenPictures() {
  const char* update = std::getenv("KVQ_UPDATE_GOLDEN");
  // Only the exact value "1" switches to writing; an unset variable or another value means
  // comparing.
  return update != nullptr && std::string(update) == "1";
}

void CheckGoldenPicture(const CImage32& picture, const std::string& goldenPath, const GoldenTolerance& tolerance) {
  if (IsUpdatingGoldenPictures()) {
    WriteGolden(picture, goldenPath);
    return;
  }
  std::ifstream file(goldenPath, std::ios::binary);
  ASSERT_TRUE(file) << goldenPath << " is missing; KVQ_UPDATE_GOLDEN=1 writes it";
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  CImage32 golden;
  ASSERT_EQ(DecodePng(golden, bytes), kPngOk) << goldenPath;
  // The loop below reads both pictures at the same coordinates, so the sizes must agree first.
  ASSERT_EQ(golden.GetWidth(), picture.GetWidth()) << goldenPath;
  ASSERT_EQ(golden.GetHeight(), picture.GetHeight()) << goldenPath;
  int differing = 0;
  for (int y = 0; y < picture.GetHeight(); ++y) {
    for (int x = 0; x < picture.GetWidth(); ++x) {
      const uint32_t expected = golden.GetPixel(x, y) | kOpaque;
      const uint32_t actual = picture.GetPixel(x, y) | kOpaque;
      if (ChannelsWithin(expected, actual, tolerance.channelDifference)) continue;
      // The allowed strays are passed over silently and the next five are named. With 3 strays
      // allowed, the 4th to 8th differing pixels are reported; with none, the 1st to 5th. The
      // count goes on after that, so the final check sees the full total.
      if (differing++ < kNamedPixels + tolerance.strayPixels && differing > tolerance.strayPixels) {
        ADD_FAILURE() << goldenPath << ": pixel " << x << "," << y << ": " << std::hex << actual << " against "
                      << expected;
      }
    }
  }
  EXPECT_LE(differing, tolerance.strayPixels) << goldenPath;
}

}  // namespace kvq::test
