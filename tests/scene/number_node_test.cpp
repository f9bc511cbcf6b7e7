/*
 * Drives CNumberNode, which shows an integer using digits cut from one picture strip, and checks
 * its pixels, hits and rectangles. The fixture packs two strips in which each digit has its own
 * shade of red, so one pixel tells which digit fills a cell. The layout tests add a node at (100,
 * 100), run a frame and compare the result with cells 12 pixels apart: 10 for the digit and 2 for
 * the offset. Tests that change a node run another frame before reading pixels. The settings test
 * goes round the driver and calls LoadResources itself.
 */
#include "scene/number_node.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/pack_archive.h"
#include "graphics/image32.h"
#include "scene/color_node.h"
#include "script/values/command_value.h"
#include "tests/support/effect_pictures.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/opaque_colours.h"
#include "tests/support/scene_frame_driver.h"
#include "tests/support/temp_game_folder.h"
#include "tools/kvqpack/pack_writer.h"

namespace kvq {
namespace {

using test::CSceneFrameDriver;

using test::kBlack;

// A strip without alpha is copied whole, alpha byte included: compare colours only.
uint32_t Rgb(uint32_t pixel) { return pixel & 0xFFFFFFu; }

// Digit d of the strip is red (d + 1) x 20 all over its 10 x 10 cell.
uint32_t DigitColor(int d) { return 0xFF000000u | static_cast<uint32_t>((d + 1) * 20) << 16; }

// Rows are identical, so a sample may be taken at any height of the cell. The cell width decides
// the digit: with cells of 20, column 59 gives 59 / 20 = 2. The alpha byte is masked off because
// the strip is written as a bitmap without alpha.
std::vector<std::vector<uint32_t>> Strip(int width, int height, int cell) {
  std::vector<std::vector<uint32_t>> rows(static_cast<size_t>(height), std::vector<uint32_t>(static_cast<size_t>(width)));
  for (auto& row : rows) {
    for (int x = 0; x < width; ++x) row[static_cast<size_t>(x)] = DigitColor(x / cell) & 0xFFFFFFu;
  }
  return rows;
}

// The offset of 2 is the gap between cells, and the x values in the tables depend on it: 10 + 2
// puts cells at 0, 12, 24 and so on. "Auto" takes the cell from the picture, a tenth of its width
// and its full height.
CNumberSettings Settings(int32_t value, int32_t digit, bool fill, int align, const char* image = "nm\\d.bmp") {
  CNumberSettings settings;
  settings.image = CFilePath(image);
  settings.width = MakeStringVariant("Auto");
  settings.height = MakeStringVariant("Auto");
  settings.value = value;
  settings.digit = digit;
  settings.fill = fill;
  settings.offset = 2;
  settings.align = align;
  return settings;
}

class NumberNodeTest : public testing::Test {
 protected:
  // The archive name is the folder part of the image path, so "nm\\d.bmp" finds d.bmp inside
  // nm.dat. The black "bg" node fills the area behind the number: a missed hit answers "bg" and an
  // undrawn cell reads black.
  void SetUp() override {
    m_folder.WriteFile("nm.dat", BuildPackArchive(kPackFormatV5, "nm.dat",
                                                  {{"d.bmp", test::WriteBmpRows(Strip(100, 10, 10))},
                                                   {"wide.bmp", test::WriteBmpRows(Strip(200, 30, 20))}}));
    m_driver.AddObject("bg", std::make_unique<CColorNode>(0, 0, -100, 800, 600, kBlack, kBlendNormal));
  }

  // The driver keeps the node, so the reference is good only until "n" is removed from the scene.
  // Tests with several cases remove it at the end of each round, which frees the name for the
  // next.
  CNumberNode& Add(const CNumberSettings& settings) {
    return m_driver.AddObject("n", std::make_unique<CNumberNode>(100, 100, 0, settings, kBlendNormal, false));
  }

  // Declared before the driver and so destroyed after it: the packed pictures outlast the nodes
  // that use them.
  CTempGameFolder m_folder;
  CSceneFrameDriver m_driver;
};

// Positions are relative to the node's left edge, so a cell at x is sampled at 100 + x + 5, the
// middle of its 10 pixels. The drawn rectangle ends after the last digit without the trailing gap:
// five cells give 5 * 12 - 2 = 58.
struct LayoutCase {
  const char* what;
  int32_t value, digit;
  bool fill;
  int align;
  std::vector<std::pair<int, int>> cells;  // x, digit
  CIntRect drawn;
};

TEST_F(NumberNodeTest, DigitsArePlacedByAlignmentAndField) {
  // Right alignment skips the unused cells, so 42 in a field of 3 starts at 12, but a number
  // longer than the field starts at 0 and runs out to the right. Centring halves the difference
  // even when it is negative: 5 digits in 3 cells give (3 - 5) * 12 / 2 = -12.
  const LayoutCase cases[] = {
      {"zero", 0, 1, false, kNumberAlignRight, {{0, 0}}, {0, 0, 10, 10}},
      {"leading zeros", 7, 3, true, kNumberAlignRight, {{0, 0}, {12, 0}, {24, 7}}, {0, 0, 34, 10}},
      {"centred", 7, 3, false, kNumberAlignCenter, {{12, 7}}, {12, 0, 22, 10}},
      {"left", 42, 1, false, kNumberAlignLeft, {{0, 4}, {12, 2}}, {0, 0, 22, 10}},
      {"right", 42, 3, false, kNumberAlignRight, {{12, 4}, {24, 2}}, {12, 0, 34, 10}},
      {"wider than the field, right", 12345, 3, false, kNumberAlignRight,
       {{0, 1}, {12, 2}, {24, 3}, {36, 4}, {48, 5}}, {0, 0, 58, 10}},
      {"wider than the field, centred", 12345, 3, false, kNumberAlignCenter,
       {{-12, 1}, {0, 2}, {12, 3}, {24, 4}, {36, 5}}, {-12, 0, 46, 10}},
      {"wider than the field, left", 12345, 2, false, kNumberAlignLeft,
       {{0, 1}, {12, 2}, {24, 3}, {36, 4}, {48, 5}}, {0, 0, 58, 10}},
      {"negative", -5, 3, true, kNumberAlignRight, {}, {0, 0, 0, 0}},
  };
  for (const LayoutCase& c : cases) {
    CSceneFrameDriver& driver = m_driver;
    CNumberNode& node = Add(Settings(c.value, c.digit, c.fill, c.align));
    driver.RunFrame();
    EXPECT_EQ(node.GetDrawRect(), c.drawn) << c.what;
    // Marks the pixels taken by the expected cells, shifted by 12 so that the centred case at x =
    // -12 gets index 0. Slots left unmarked are then checked to be black, which catches digits
    // drawn where none is expected.
    std::vector<bool> covered(100, false);
    for (const auto& [x, digit] : c.cells) {
      EXPECT_EQ(Rgb(driver.GetPicture().GetPixel(100 + x + 5, 105)), Rgb(DigitColor(digit))) << c.what << " at " << x;
      for (int i = 0; i < 12 && x + 12 + i < 100; ++i) covered[size_t(x + 12 + i)] = true;
    }
    for (int x = -12; x < 70; x += 12) {
      if (!covered[size_t(x + 12)]) {
        EXPECT_EQ(driver.GetPicture().GetPixel(100 + x + 5, 105), kBlack) << c.what << " at " << x;
      }
    }
    // The extra frame clears the old digits before the next case draws in the same place.
    driver.Root().RemoveByPath("n");
    driver.RunFrame(16);
  }
}

TEST_F(NumberNodeTest, HitsFollowTheDrawnDigits) {
  // The five digits fill 100 to 157 on screen, with gaps at 110, 122, 134 and 146. The last digit
  // covers 148 to 157, so 153 hits and 158 is the first column past it.
  CNumberNode& node = Add(Settings(12345, 3, false, kNumberAlignRight));
  node.SetHitMode(kHitRect);
  m_driver.RunFrame();
  EXPECT_EQ(m_driver.HitNameAt(105, 105), "n");   // the "1", beyond the field of three
  EXPECT_EQ(m_driver.HitNameAt(111, 105), "bg");  // the gap between two cells
  EXPECT_EQ(m_driver.HitNameAt(153, 109), "n");
  EXPECT_EQ(m_driver.HitNameAt(158, 105), "bg");
  // A SetValue command without a "value" parameter sets 0 instead of keeping 12345.
  node.OnCommand(CCommandValue("SetValue"));
  EXPECT_EQ(node.GetValue(), 0);
  CCommandValue seven("SetValue");
  seven.AddParam("value", 7);
  node.OnCommand(seven);
  EXPECT_EQ(node.GetValue(), 7);
  // Hits and pixels are read after a frame with the new value. The 7 now stands in the third cell
  // of the field, 124 to 133, so 129 is its middle and 105 belongs to the background.
  m_driver.RunFrame(16);
  EXPECT_EQ(m_driver.HitNameAt(105, 105), "bg");
  EXPECT_EQ(m_driver.HitNameAt(129, 105), "n");
  // The digits beyond the field were redrawn away: no stale pixels stay.
  for (int x : {105, 117, 141, 153}) EXPECT_EQ(m_driver.GetPicture().GetPixel(x, 105), kBlack) << x;
  EXPECT_EQ(Rgb(m_driver.GetPicture().GetPixel(129, 105)), Rgb(DigitColor(7)));
  node.OnCommand(CCommandValue("Other"));
  EXPECT_EQ(node.GetValue(), 7);
}

// Leading zeros are drawn and redrawn with the node, but only the value's own digits are hit.
TEST_F(NumberNodeTest, LeadingZerosAreDrawnButNotHitAndNegativesShowNothing) {
  CNumberNode& node = Add(Settings(7, 3, true, kNumberAlignRight));
  node.SetHitMode(kHitRect);
  m_driver.RunFrame();
  EXPECT_EQ(Rgb(m_driver.GetPicture().GetPixel(105, 105)), Rgb(DigitColor(0)));
  EXPECT_EQ(m_driver.HitNameAt(105, 105), "bg");
  EXPECT_EQ(m_driver.HitNameAt(129, 105), "n");
  node.SetPosition(100, 200);
  m_driver.RunFrame(16);
  EXPECT_EQ(m_driver.GetPicture().GetPixel(105, 105), kBlack) << "the zeros leave with the node";
  EXPECT_EQ(Rgb(m_driver.GetPicture().GetPixel(105, 205)), Rgb(DigitColor(0)));
  node.SetPosition(100, 100);
  m_driver.RunFrame(16);
  // Filling is on here, yet a negative value gives neither digits nor leading zeros, and the cell
  // that held the 7 turns black and stops taking hits.
  CCommandValue negative("SetValue");
  negative.AddParam("value", -1);
  node.OnCommand(negative);
  m_driver.RunFrame(16);
  EXPECT_EQ(m_driver.HitNameAt(129, 105), "bg");
  EXPECT_EQ(m_driver.GetPicture().GetPixel(129, 105), kBlack);
}

// A field has as many cells as "digit" asks, negative counts included; its placements wrap as
// 32-bit coordinates do.
TEST_F(NumberNodeTest, FieldsOfAnyWidth) {
  struct Case {
    const char* what;
    int32_t value, digit;
    bool fill;
    int align;
    CIntRect drawn;
    int32_t width;  // GetSize
    int x, shown;   // a drawn cell and its digit
    bool hit;
  };
  // Worked at 12 pixels a cell: centring one digit in 100 cells gives 99 * 12 / 2 = 594, and in -3
  // cells -4 * 12 / 2 = -24. For INT32_MAX cells the start is (2^31 - 2) * 12, which wraps to -24,
  // and the width (2^31 - 1) * 12 - 2 wraps to -14.
  const Case cases[] = {
      {"centred in 100 cells", 7, 100, false, kNumberAlignCenter, {594, 0, 604, 10}, 1198, 594, 7, true},
      {"centred in -3 cells", 7, -3, false, kNumberAlignCenter, {-24, 0, -14, 10}, 10, -24, 7, true},
      {"right in a field that wraps", 7, INT32_MAX, false, kNumberAlignRight, {-24, 0, -14, 10}, -14, -24, 7, true},
      {"100000 leading zeros", 7, 100000, true, kNumberAlignRight, {0, 0, 1199998, 10}, 1199998, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CNumberNode& node = Add(Settings(c.value, c.digit, c.fill, c.align));
    node.SetHitMode(kHitRect);
    m_driver.RunFrame();
    EXPECT_EQ(node.GetDrawRect(), c.drawn);
    EXPECT_EQ(node.GetSize().width, c.width);
    EXPECT_EQ(Rgb(m_driver.GetPicture().GetPixel(100 + c.x + 5, 105)), Rgb(DigitColor(c.shown)));
    // The last case samples a leading zero, which is drawn but lets the hit through to the
    // background.
    EXPECT_EQ(m_driver.HitNameAt(100 + c.x + 5, 105), c.hit ? "n" : "bg");
    m_driver.Root().RemoveByPath("n");
    m_driver.RunFrame(16);
  }
}

TEST_F(NumberNodeTest, CellSizes) {
  CNumberSettings automatic = Settings(5, 1, false, kNumberAlignRight, "nm\\wide.bmp");
  CNumberNode& wide = Add(automatic);
  EXPECT_EQ(wide.GetCellWidth(), 20);
  EXPECT_EQ(wide.GetCellHeight(), 30);
  EXPECT_EQ(wide.GetSize().width, 20);
  // Cells wider than a tenth of the strip: what lies past the strip is not shown.
  CNumberSettings over = Settings(93, 1, false, kNumberAlignRight);
  // Cells of 25 with the offset of 2 put the second digit at 27. In the strip the 9 would start at
  // 9 * 25 = 225, beyond its 100 pixels, while the 3 starts at 75; the sample two pixels in reads
  // column 77.
  over.width = MakeIntVariant(25);
  over.height = MakeIntVariant(8);
  CNumberNode& node = m_driver.AddObject("o", std::make_unique<CNumberNode>(300, 300, 0, over, kBlendNormal, false));
  m_driver.RunFrame();
  EXPECT_EQ(node.GetCellWidth(), 25);
  EXPECT_EQ(Rgb(m_driver.GetPicture().GetPixel(300 + 27 + 2, 302)), Rgb(DigitColor(7))) << "the 3 starts at 75 in the strip, in the 7 of ten-pixel cells";
  EXPECT_EQ(m_driver.GetPicture().GetPixel(300 + 2, 302), kBlack) << "the 9 lies past the strip";
}

TEST_F(NumberNodeTest, SettingsThatCannotBeUsed) {
  CNumberSettings empty = Settings(1, 1, false, kNumberAlignRight, "");
  ExpectInternalError([&] { CNumberNode(0, 0, 0, empty, kBlendNormal, false).LoadResources(); }, 20079, 346);
  CNumberSettings badWidth = Settings(1, 1, false, kNumberAlignRight);
  // The word is matched with its case, so "auto" is refused. Below, a float height is refused too,
  // even though 3.0 is a whole number.
  badWidth.width = MakeStringVariant("auto");
  ExpectInternalError([&] { CNumberNode(0, 0, 0, badWidth, kBlendNormal, false).LoadResources(); }, 20079, 362);
  CNumberSettings badHeight = Settings(1, 1, false, kNumberAlignRight);
  badHeight.height = MakeFloatVariant(3.0);
  ExpectInternalError([&] { CNumberNode(0, 0, 0, badHeight, kBlendNormal, false).LoadResources(); }, 20079, 368);
  // An unknown alignment passes loading and raises the error only when the layout is asked for.
  CNumberNode badAlign(0, 0, 0, Settings(1, 1, false, 7), kBlendNormal, false);
  badAlign.LoadResources();
  ExpectInternalError([&] { badAlign.GetDrawRect(); }, 20079, 190);
  // Zero still needs one digit, and negative values count as one as well, so the count is at least
  // 1 for these inputs.
  EXPECT_EQ(CNumberNode::GetDigitCount(0), 1);
  EXPECT_EQ(CNumberNode::GetDigitCount(-40), 1);
  EXPECT_EQ(CNumberNode::GetDigitCount(2147483647), 10);
}

}  // namespace
}  // namespace kvq
