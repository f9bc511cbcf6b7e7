/*
 * Draws the demo picture once, checks its size, opacity and three landmark pixels, then passes it
 * through EncodePng and DecodePng and compares sample points.
 */
#include "tools/demo_picture/demo_picture.h"

#include <gtest/gtest.h>

#include <vector>

#include "graphics/image32.h"
#include "graphics/png_file.h"

namespace kvq {
namespace {

TEST(DemoPictureTest, IsAnOpaqueEveningSceneThatSurvivesThePngWriter) {
  CImage32 picture;
  MakeDemoPicture(picture);
  ASSERT_EQ(picture.GetWidth(), 800);
  ASSERT_EQ(picture.GetHeight(), 600);
  for (int y = 0; y < 600; ++y) {
    // Alpha is the pixel's top byte, so 0xFF there means opaque.
    for (int x = 0; x < 800; ++x) ASSERT_EQ(picture.GetPixel(x, y) >> 24, 0xFFu) << x << "," << y;
  }
  EXPECT_EQ(picture.GetPixel(400, 0), 0xFF101848u) << "the sky's top";
  EXPECT_EQ(picture.GetPixel(560, 260), 0xFFFFE8A0u) << "the sun";
  EXPECT_EQ(picture.GetPixel(400, 590), 0xFF180E20u) << "the nearest hill";

  std::vector<uint8_t> png;
  ASSERT_EQ(EncodePng(&picture, png), kPngOk);
  CImage32 decoded;
  ASSERT_EQ(DecodePng(decoded, png), kPngOk);
  // Two opposite corners, the sun and one more point stand for the whole picture.
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{560, 260}, std::pair{799, 599}, std::pair{250, 170}}) {
    EXPECT_EQ(decoded.GetPixel(x, y), picture.GetPixel(x, y)) << x << "," << y;
  }
}

}  // namespace
}  // namespace kvq
