// The demo galleries' pictures: every name is written, the BMP ones read back through the
// engine's BMP reader, cell frames leave the thumbnail's window open and thumbnails have the
// cells' size.
#include "tools/demo_gallery_pictures/demo_gallery_pictures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/bmp_reader.h"
#include "graphics/image32.h"
#include "graphics/png_file.h"
#include "tests/support/temp_game_folder.h"
#include "tests/support/tool_run.h"

namespace kvq {
namespace {

// Runs the tool once into a subfolder, then decodes each listed name from there, choosing the
// decoder by the file's extension.
TEST(DemoGalleryPicturesTest, EveryPictureIsWrittenAndReadsBack) {
  CTempGameFolder folder;
  const test::ToolRun run = test::RunTool(RunDemoGalleryPictures, {folder.GetPath() + "demo"});
  ASSERT_EQ(run.code, 0) << run.err;
  // The lower bound keeps the loop below from passing on an empty or shortened list.
  ASSERT_GE(DemoGalleryPictureNames().size(), 24u);
  for (const std::string& name : DemoGalleryPictureNames()) {
    CImage32 picture;
    const std::vector<uint8_t> file = folder.ReadFile("demo/" + name);
    // The span is built from the vector's pointer and size, so the vector stays in a named
    // variable while the picture is decoded.
    const ByteSpan bytes(file.data(), file.size());
    const bool bmp = name.ends_with(".bmp");
    // Either decoder may have run, and 0 is success for both.
    ASSERT_EQ(bmp ? DecodeBmp(picture, bytes) : DecodePng(picture, bytes), 0) << name;
    EXPECT_GT(picture.GetWidth(), 0) << name;
  }
  EXPECT_EQ(test::RunTool(RunDemoGalleryPictures, {"--help"}).code, 0);
  // No folder and an unknown option both count as wrong usage and give 2.
  EXPECT_EQ(test::RunTool(RunDemoGalleryPictures, {}).code, 2);
  EXPECT_EQ(test::RunTool(RunDemoGalleryPictures, {"-x"}).code, 2);
}

TEST(DemoGalleryPicturesTest, FramesOpenTheThumbnailsWindowAndThumbnailsFillIt) {
  for (const char* name : {"System/graphic_panel.png", "System/music_panel.png", "System/Scene_panel.png"}) {
    CImage32 panel;
    ASSERT_TRUE(MakeDemoGalleryPicture(panel, name));
    ASSERT_EQ(panel.GetWidth(), 108);
    // The four pixels pin two opposite corners of the window from both sides. Columns 12 to 95 are
    // 84 pixels and rows 20 to 82 are 63, exactly the thumbnail size checked below.
    EXPECT_EQ(panel.GetPixel(12, 20) >> 24, 0u) << name;
    EXPECT_EQ(panel.GetPixel(95, 82) >> 24, 0u) << name;
    EXPECT_EQ(panel.GetPixel(11, 20) >> 24, 0xFFu) << name;
    EXPECT_EQ(panel.GetPixel(96, 83) >> 24, 0xFFu) << name;
  }
  for (const char* name : {"cg/thumb_room.png", "System/thumb_cg_invalid.bmp", "System/thumb_scene_invalid.bmp"}) {
    CImage32 thumb;
    ASSERT_TRUE(MakeDemoGalleryPicture(thumb, name));
    EXPECT_EQ(thumb.GetWidth(), 84) << name;
    EXPECT_EQ(thumb.GetHeight(), 63) << name;
  }
  CImage32 none;
  // A name outside the known set is refused by the return value.
  EXPECT_FALSE(MakeDemoGalleryPicture(none, "System/other.png"));
}

}  // namespace
}  // namespace kvq
