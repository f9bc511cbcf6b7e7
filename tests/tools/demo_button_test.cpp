/*
 * Draws demo buttons in memory and checks their pixels, then ties the drawing to file names and to
 * the pictures stored in the demo's cg folder. A look and a label become a file name in one
 * direction, and a file name becomes a picture in the other, so a stored button can be redrawn
 * from nothing but its name. The command-line tool is checked last, by its exit codes and its
 * usage text. The tests share only the list of looks and a PNG reader, so they need no order among
 * themselves.
 */
#include "tests/support/source_paths.h"
#include "tools/demo_button/demo_button.h"

#include <gtest/gtest.h>

#include <filesystem>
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

// A failed decode is reported with its path but does not end the calling test, which goes on to
// its own size checks.
void ReadStored(const std::filesystem::path& path, CImage32& stored) {
  std::ifstream file(path, std::ios::binary);
  // The extra parentheses around the first iterator keep this line from being parsed as a function
  // declaration.
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(DecodePng(stored, bytes), kPngOk) << path;
}

TEST(DemoButtonTest, EveryLookIsAnOpaqueFramedPlate) {
  for (const std::string label : {"", "SETTINGS"}) {
    for (const DemoButtonLook look : kLooks) {
      const std::string name = DemoButtonFileName(look, label);
      CImage32 picture;
      MakeDemoButton(picture, look, label);
      ASSERT_EQ(picture.GetWidth(), kDemoButtonWidth) << name;
      ASSERT_EQ(picture.GetHeight(), kDemoButtonHeight) << name;
      EXPECT_EQ(picture.GetPixel(0, 0), picture.GetPixel(kDemoButtonWidth - 1, kDemoButtonHeight - 1)) << "the frame";
      EXPECT_NE(picture.GetPixel(0, 0), picture.GetPixel(20, 12)) << "a plate inside the frame";
      for (int y = 0; y < kDemoButtonHeight; ++y) {
        // The top byte of a pixel is its alpha, so 0xFF here means fully opaque.
        for (int x = 0; x < kDemoButtonWidth; ++x) ASSERT_EQ(picture.GetPixel(x, y) >> 24, 0xFFu) << name;
      }
    }
  }
}

// The demo's button pictures are the tool's: drawing each again from its file name gives the
// stored pixels.
TEST(DemoButtonTest, DemoPicturesAreWhatTheirNamesDraw) {
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(test::DemoDir()) + "/cg")) {
    const std::string name = entry.path().filename().string();
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test; other pictures in the folder are passed over.
    if (name.rfind("btn_", 0) != 0) continue;
    CImage32 picture;
    ASSERT_TRUE(MakeDemoButtonForFileName(picture, name)) << name;
    CImage32 stored;
    ReadStored(entry.path(), stored);
    ASSERT_EQ(stored.GetWidth(), kDemoButtonWidth) << name;
    ASSERT_EQ(stored.GetHeight(), kDemoButtonHeight) << name;
    for (int y = 0; y < kDemoButtonHeight; ++y) {
      for (int x = 0; x < kDemoButtonWidth; ++x) {
        // The stored alpha is forced to opaque, so only the colours are compared with the drawn
        // picture, whose own alpha has to be 0xFF.
        ASSERT_EQ(stored.GetPixel(x, y) | 0xFF000000u, picture.GetPixel(x, y)) << name << " " << x << "," << y;
      }
    }
    ++checked;
  }
  // Without a lower bound the test would pass on a folder where no name matched.
  EXPECT_GE(checked, 4) << "at least the four plain looks";
}

// A label takes the place of the bar and changes nothing else of the plate; pressed, it sits
// one pixel lower and further right.
TEST(DemoButtonTest, ALabelStandsWhereTheBarWas) {
  CImage32 plain, labelled, pressed;
  MakeDemoButton(plain, DemoButtonLook::kNormal);
  MakeDemoButton(labelled, DemoButtonLook::kNormal, "END");
  MakeDemoButton(pressed, DemoButtonLook::kDown, "END");
  const uint32_t plate = plain.GetPixel(20, 12);
  int lit = 0;
  for (int y = 0; y < kDemoButtonHeight; ++y) {
    for (int x = 0; x < kDemoButtonWidth; ++x) {
      // Rows 15 to 28 are 14 rows, room for seven rows of dots two pixels high.
      const bool inLabelRow = y >= 15 && y < 29;
      if (!inLabelRow) {
        // Three columns at either side are left out so that the frame is not counted as part of
        // the label.
        ASSERT_EQ(labelled.GetPixel(x, y), plain.GetPixel(x, y)) << x << "," << y;
      } else if (x >= 3 && x < kDemoButtonWidth - 3 && labelled.GetPixel(x, y) != plate) {
        ++lit;
      }
    }
  }
  // E has 18 dots, N 17 and D 18, each two by two pixels.
  EXPECT_EQ(lit, (18 + 17 + 18) * 4);
  // "END" is 34 pixels wide: it starts at x 63, row 15; pressed at 64, 16.
  EXPECT_NE(labelled.GetPixel(63, 15), plate);
  // Both pixels come from the pressed picture, since plate holds the colour of the normal look.
  // The label has moved off 63, 15, which now shows bare plate.
  EXPECT_NE(pressed.GetPixel(64, 16), pressed.GetPixel(63, 15));
}

TEST(DemoButtonTest, FileNamesNameTheLookAndTheLabel) {
  EXPECT_EQ(DemoButtonFileName(DemoButtonLook::kFocus), "btn_focus.png");
  EXPECT_EQ(DemoButtonFileName(DemoButtonLook::kInvalid, "START"), "btn_start_invalid.png");
  EXPECT_EQ(DemoButtonFileName(DemoButtonLook::kDown, "NEW GAME"), "btn_new-game_down.png");
  CImage32 picture;
  EXPECT_TRUE(MakeDemoButtonForFileName(picture, "btn_new-game_down.png"));
  // In turn: an unknown look, an unknown look after a good label, a digit in the label, an empty
  // label, no extension, a wrong prefix and a label that is too long.
  for (const char* refused : {"btn_other.png", "btn_start_shiny.png", "btn_st4rt_down.png", "btn__down.png",
                              "btn_down", "button_down.png", "btn_a-very-long-label-indeed_down.png"}) {
    EXPECT_FALSE(MakeDemoButtonForFileName(picture, refused)) << refused;
  }
}

TEST(DemoButtonTest, ToolWritesTheLookItsFileNameNames) {
  std::ostringstream out;
  std::ostringstream err;
  // The folder is missing here too, yet the result is 2 and not 1: the name is judged before
  // anything is written.
  EXPECT_EQ(RunDemoButton({"/nonexistent-folder/btn_other.png"}, out, err), 2);
  EXPECT_NE(err.str().find("btn_LOOK.png"), std::string::npos);
  EXPECT_EQ(RunDemoButton({"--help"}, out, err), 0);
  EXPECT_EQ(RunDemoButton({"/nonexistent-folder/btn_down.png"}, out, err), 1) << "a folder that is not there";
}

}  // namespace
}  // namespace kvq
