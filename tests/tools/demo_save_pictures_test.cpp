// The pictures of the demo's load and save screens are the ones tools/demo_save_pictures draws:
// each file under demo/System decodes to the tool's picture, pixel for pixel.
#include "tests/support/source_paths.h"
#include "tools/demo_save_pictures/demo_save_pictures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/image32.h"
#include "graphics/png_file.h"
#include "tests/support/temp_game_folder.h"

namespace kvq {
namespace {

// Sizes are compared first, so the loops only read coordinates that both pictures have. Whole
// 32-bit pixels are compared, so a difference in alpha alone counts as well.
bool SamePixels(const CImage32& a, const CImage32& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
  for (int y = 0; y < a.GetHeight(); ++y) {
    for (int x = 0; x < a.GetWidth(); ++x) {
      if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
    }
  }
  return true;
}

TEST(DemoSavePicturesTest, TheDemosPicturesAreTheToolsOwn) {
  for (const std::string& name : DemoSavePictureNames()) {
    SCOPED_TRACE(name);
    CImage32 drawn;
    ASSERT_TRUE(MakeDemoSavePicture(drawn, name));
    CImage32 stored;
    std::ifstream file(std::string(test::DemoDir()) + "/System/" + name, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. A file that did
    // not open reaches the decoder as an empty buffer.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_EQ(DecodePng(stored, ByteSpan(bytes.data(), bytes.size())), kPngOk);
    EXPECT_TRUE(SamePixels(drawn, stored)) << "run demo_save_pictures demo/System";
  }
  // A name outside the tool's own list must be refused, not drawn as something else.
  CImage32 none;
  EXPECT_FALSE(MakeDemoSavePicture(none, "title.png"));
}

TEST(DemoSavePicturesTest, TheToolWritesEveryPictureIntoTheFolder) {
  CTempGameFolder folder;
  std::ostringstream out;
  std::ostringstream err;
  // The path from GetPath takes file names appended directly, so the added dot names the folder
  // itself.
  ASSERT_EQ(RunDemoSavePictures({folder.GetPath() + "."}, out, err), 0) << err.str();
  for (const std::string& name : DemoSavePictureNames()) EXPECT_TRUE(folder.Exists(name)) << name;
  // Without a folder argument the tool returns 2.
  EXPECT_EQ(RunDemoSavePictures({}, out, err), 2);
}

}  // namespace
}  // namespace kvq
