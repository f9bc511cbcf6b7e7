#include "tools/demo_button/demo_button.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "graphics/image32.h"
#include "graphics/png_file.h"

namespace kvq {
namespace {

constexpr DemoButtonLook kLooks[] = {DemoButtonLook::kNormal, DemoButtonLook::kFocus, DemoButtonLook::kDown,
                                     DemoButtonLook::kInvalid};

// The demo's button pictures are the tool's: drawing them again gives the stored pixels.
TEST(DemoButtonTest, DemoPicturesAreTheToolsOpaqueFramedPlates) {
  for (const DemoButtonLook look : kLooks) {
    const std::string name = DemoButtonFileName(look);
    CImage32 picture;
    MakeDemoButton(picture, look);
    ASSERT_EQ(picture.GetWidth(), kDemoButtonWidth) << name;
    ASSERT_EQ(picture.GetHeight(), kDemoButtonHeight) << name;
    EXPECT_EQ(picture.GetPixel(0, 0), picture.GetPixel(kDemoButtonWidth - 1, kDemoButtonHeight - 1)) << "the frame";
    EXPECT_NE(picture.GetPixel(0, 0), picture.GetPixel(20, 12)) << "a plate inside the frame";

    std::ifstream file(std::string(KVQ_DEMO_DIR) + "/cg/" + name, std::ios::binary);
    ASSERT_TRUE(file) << name;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    CImage32 stored;
    ASSERT_EQ(DecodePng(stored, bytes), kPngOk) << name;
    ASSERT_EQ(stored.GetWidth(), kDemoButtonWidth);
    for (int y = 0; y < kDemoButtonHeight; ++y) {
      for (int x = 0; x < kDemoButtonWidth; ++x) {
        ASSERT_EQ(stored.GetPixel(x, y) | 0xFF000000u, picture.GetPixel(x, y)) << name << " " << x << "," << y;
        ASSERT_EQ(picture.GetPixel(x, y) >> 24, 0xFFu);
      }
    }
  }
}

TEST(DemoButtonTest, ToolWritesTheLookItsFileNameNames) {
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunDemoButton({"/nonexistent-folder/btn_other.png"}, out, err), 2);
  EXPECT_NE(err.str().find("btn_normal"), std::string::npos);
  EXPECT_EQ(RunDemoButton({"--help"}, out, err), 0);
  EXPECT_EQ(RunDemoButton({"/nonexistent-folder/btn_down.png"}, out, err), 1) << "a folder that is not there";
}

}  // namespace
}  // namespace kvq
