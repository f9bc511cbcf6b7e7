#include "tests/support/source_paths.h"
#include "tools/demo_node_pictures/demo_node_pictures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "graphics/image32.h"
#include "graphics/png_file.h"

namespace kvq {
namespace {

// The node tour's pictures in the demo are the tool's: drawing them again gives the stored pixels.
TEST(DemoNodePicturesTest, StoredPicturesAreTheToolsPictures) {
  for (const std::string& name : DemoNodePictureNames()) {
    CImage32 picture;
    ASSERT_TRUE(MakeDemoNodePicture(name, picture)) << name;
    std::ifstream file(std::string(test::DemoDir()) + "/cg/" + name, std::ios::binary);
    ASSERT_TRUE(file) << name;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    CImage32 stored;
    ASSERT_EQ(DecodePng(stored, bytes), kPngOk) << name;
    ASSERT_EQ(stored.GetWidth(), picture.GetWidth()) << name;
    ASSERT_EQ(stored.GetHeight(), picture.GetHeight()) << name;
    EXPECT_EQ(stored.HasAlpha(), picture.HasAlpha()) << name;
    for (int y = 0; y < picture.GetHeight(); ++y) {
      for (int x = 0; x < picture.GetWidth(); ++x) {
        ASSERT_EQ(stored.GetPixel(x, y), picture.GetPixel(x, y)) << name << " " << x << "," << y;
      }
    }
  }
}

// What the node kinds rely on: ten equal digit cells, four equal lamp cells each lit in one
// quarter only, moon frames that differ, and a rule picture that is light in the middle.
TEST(DemoNodePicturesTest, PicturesHaveTheShapesTheTourUses) {
  CImage32 digits, lamp, rule, first, last;
  ASSERT_TRUE(MakeDemoNodePicture("digits.png", digits));
  EXPECT_EQ(digits.GetWidth(), 10 * kDigitWidth);
  EXPECT_EQ(digits.GetHeight(), kDigitHeight);
  ASSERT_TRUE(MakeDemoNodePicture("lamp.png", lamp));
  EXPECT_EQ(lamp.GetWidth(), 4 * kLampSide);
  for (int cell = 0; cell < 4; ++cell) {
    // The middle of the lit quarter's ring in each cell: top right, bottom right, bottom left, top left.
    const int dx[] = {12, 12, -12, -12}, dy[] = {-12, 12, 12, -12};
    for (int quarter = 0; quarter < 4; ++quarter) {
      const uint32_t pixel = lamp.GetPixel(cell * kLampSide + kLampSide / 2 + dx[quarter], kLampSide / 2 + dy[quarter]);
      EXPECT_EQ(pixel == 0xFF60F0C0u, quarter == cell) << cell << " " << quarter;
    }
  }
  ASSERT_TRUE(MakeDemoNodePicture("rule.png", rule));
  EXPECT_GT(rule.GetPixel(80, 60) & 0xFF, rule.GetPixel(0, 0) & 0xFF);
  ASSERT_TRUE(MakeDemoNodePicture("orb0.png", first));
  ASSERT_TRUE(MakeDemoNodePicture("orb3.png", last));
  EXPECT_NE(first.GetPixel(20, 32), last.GetPixel(20, 32));
  EXPECT_EQ(first.GetPixel(0, 0) >> 24, 0u) << "clear around the disc";
  CImage32 other;
  EXPECT_FALSE(MakeDemoNodePicture("orb4.png", other));
  EXPECT_FALSE(MakeDemoNodePicture("title.png", other));
}

TEST(DemoNodePicturesTest, ToolWritesThePictureItsFileNameNames) {
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunDemoNodePictures({"/nonexistent-folder/other.png"}, out, err), 2);
  EXPECT_NE(err.str().find("digits"), std::string::npos);
  EXPECT_EQ(RunDemoNodePictures({"--help"}, out, err), 0);
  EXPECT_EQ(RunDemoNodePictures({"/nonexistent-folder/rule.png"}, out, err), 1) << "a folder that is not there";
}

}  // namespace
}  // namespace kvq
