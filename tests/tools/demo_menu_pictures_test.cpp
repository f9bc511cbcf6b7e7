/*
 * Checks the demo's menu pictures from three sides: the stored files against fresh drawings, the
 * drawing function on good and bad names, and the tool that writes the whole set. One list of
 * names drives both the comparison and the check of the tool's output, so a name added there needs
 * a stored picture in the demo's mn folder as well.
 */
#include "tests/support/source_paths.h"
#include "tools/demo_menu_pictures/demo_menu_pictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "graphics/image32.h"
#include "graphics/png_file.h"
#include "tests/support/temp_game_folder.h"

namespace kvq {
namespace {

// The demo's menu pictures are the tool's: each stored file is what its name draws, and the
// folder holds every one of them.
TEST(DemoMenuPicturesTest, TheDemosMenuPicturesAreWhatTheirNamesDraw) {
  const std::string folder = std::string(test::DemoDir()) + "/mn";
  for (const std::string& name : DemoMenuPictureNames()) {
    CImage32 picture;
    ASSERT_TRUE(MakeDemoMenuPicture(picture, name)) << name;
    std::ifstream file(folder + "/" + name, std::ios::binary);
    ASSERT_TRUE(file) << name << " is missing from the demo";
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    CImage32 stored;
    ASSERT_EQ(DecodePng(stored, bytes), kPngOk) << name;
    // Equal sizes are settled first, so the loops below stay inside both pictures.
    ASSERT_EQ(stored.GetWidth(), picture.GetWidth()) << name;
    ASSERT_EQ(stored.GetHeight(), picture.GetHeight()) << name;
    for (int y = 0; y < picture.GetHeight(); ++y) {
      for (int x = 0; x < picture.GetWidth(); ++x) {
        // Only colours are compared: the stored alpha is overridden with 0xFF, which the drawn
        // pixel must already have.
        ASSERT_EQ(stored.GetPixel(x, y) | 0xFF000000u, picture.GetPixel(x, y)) << name << " " << x << "," << y;
      }
    }
  }
}

TEST(DemoMenuPicturesTest, LooksOfAButtonDifferAndUnknownNamesAreRefused) {
  CImage32 normal;
  CImage32 focus;
  ASSERT_TRUE(MakeDemoMenuPicture(normal, "saveload_save_a.png"));
  ASSERT_TRUE(MakeDemoMenuPicture(focus, "saveload_save_c.png"));
  // One corner pixel is enough, since the two looks differ in colour there.
  EXPECT_NE(normal.GetPixel(0, 0), focus.GetPixel(0, 0));
  CImage32 picture;
  // Among these are a look letter past the known ones, an unknown stem, a wrong extension and an
  // empty stem.
  for (const char* name : {"saveload_save_e.png", "nothing_a.png", "se_back.bmp", "se_0_a.png", ".png"}) {
    EXPECT_FALSE(MakeDemoMenuPicture(picture, name)) << name;
  }
}

TEST(DemoMenuPicturesTest, TheToolWritesThemAllIntoAFolder) {
  CTempGameFolder folder;
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(RunDemoMenuPictures({folder.GetPath()}, out, err), 0) << err.str();
  for (const std::string& name : DemoMenuPictureNames()) EXPECT_TRUE(folder.Exists(name)) << name;
  EXPECT_EQ(RunDemoMenuPictures({}, out, err), 2);
  // The tool does not create its folder: a missing one gives 2, the same code as no argument.
  EXPECT_EQ(RunDemoMenuPictures({folder.GetPath() + "missing"}, out, err), 2);
}

}  // namespace
}  // namespace kvq
