/*
 * Checks how an animation node picks a cell out of its picture, from pixels, percentages or script
 * instructions, and that drawing and hit tests then stay inside that cell. Numbered builds a
 * picture whose colours spell out their own coordinates, and Showing puts it on a node at 0, 0, so
 * a pixel read back from a frame tells where in the picture it came from. Cell rectangles are
 * written as left, top, right, bottom.
 */
#include "scene/animation_node.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/blend_mode.h"
#include "graphics/draw_transform.h"
#include "graphics/image32.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/variant_values.h"
#include "tests/support/picture_checks.h"
#include "tests/support/scene_frame_driver.h"

namespace kvq {
namespace {

using test::Int;
using test::Percent;

using test::CSceneFrameDriver;
using test::PixelRows;

// A picture whose pixel (x, y) is 0xFF000000 | (y << 8) | x.
std::unique_ptr<CImage32> Numbered(int32_t width, int32_t height, bool hasAlpha = false) {
  // Rows come first, so a pixel is rows[y][x]. Pictures wider than 256 would let x spill out of
  // its byte into the row number.
  PixelRows rows(height, std::vector<uint32_t>(width));
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) rows[y][x] = 0xFF000000u | (uint32_t(y) << 8) | uint32_t(x);
  }
  auto picture = std::make_unique<CImage32>();
  test::MakePicture(*picture, rows, hasAlpha);
  return picture;
}

std::unique_ptr<CAnimationNode> Showing(int32_t width, int32_t height, bool hasAlpha = false) {
  auto node = std::make_unique<CAnimationNode>(0, 0, 0, CFilePath(), kBlendNormal, false);
  node->SetPicture(Numbered(width, height, hasAlpha));
  return node;
}

// SetSource and SetChip as the script runtime hands them over.
class CTestCellInstruction : public CCellInstruction {
 public:
  CTestCellInstruction(int typeId, CIntRect rect) : m_typeId(typeId), m_rect(rect) {}
  std::unique_ptr<CAction> Clone() const override { return std::make_unique<CTestCellInstruction>(*this); }
  int GetTypeId() const override { return m_typeId; }
  CIntRect GetCellRect() const override { return m_rect; }

 private:
  int m_typeId;
  // Holds edges for SetSource, but a column and a row in its first two numbers for SetChip, where
  // the tests leave the last two at 0.
  CIntRect m_rect;
};

TEST(AnimationNodeTest, CellsFromPixelsAndPercentages) {
  auto node = Showing(128, 96);
  EXPECT_EQ(node->GetKind(), kNodeKindAnimation);
  EXPECT_EQ(*node->GetSourceRect(), (CIntRect{0, 0, 128, 96}));
  node->SetSourceInts(0, 0, 32, 48);
  node->SelectCell(2, 1);
  EXPECT_EQ(*node->GetSourceRect(), (CIntRect{64, 48, 96, 96}));
  EXPECT_EQ(node->GetSize().width, 32);
  EXPECT_EQ(node->GetSize().height, 48);

  auto odd = Showing(101, 10);
  // Left is 50% of 101, 50.5, which comes out as 50; width is 25% of 101, 25.25, so the right edge
  // is 75. Height is 50% of 10, which puts the bottom at 1 + 5 = 6.
  odd->SetSourceValues(Percent(50), Int(1), Percent(25), Percent(50));
  EXPECT_EQ(*odd->GetSourceRect(), (CIntRect{50, 1, 75, 6}));

  node->AttachAction(CTestCellInstruction(CCellInstruction::kSetSourceTypeId, {10, 20, 30, 25}));
  EXPECT_EQ(*node->GetSourceRect(), (CIntRect{10, 20, 30, 25}));
  // The chip is counted in cells of the size SetSource just left, 20 x 5, so it starts at 3 * 20 =
  // 60 and 2 * 5 = 10.
  node->AttachAction(CTestCellInstruction(CCellInstruction::kSetChipTypeId, {3, 2, 0, 0}));
  EXPECT_EQ(*node->GetSourceRect(), (CIntRect{60, 10, 80, 15}));
}

TEST(AnimationNodeTest, CellsOutsideThePictureAreInternalErrors) {
  ExpectInternalError([] { Showing(64, 64)->SetSourceInts(40, 0, 32, 32); }, 20060, 203);
  ExpectInternalError([] { Showing(64, 64)->SetSourceInts(-1, 0, 32, 32); }, 20060, 203);
  // The sum of left and width does not fit 32 bits and would wrap to -32, which is below the
  // picture's width; the check must see the true edge.
  ExpectInternalError([] { Showing(64, 64)->SetSourceInts(0x7FFFFFF0, 0, 0x7FFFFFF0, 1); }, 20060, 203);
  ExpectInternalError([] { Showing(64, 64)->SetSourceValues(Percent(1e300), Int(0), Int(1), Int(1)); }, 20060, 203);
  // Edges a script's sum wrapped, and cells far beyond any picture.
  ExpectInternalError([] { Showing(64, 64)->SetSourceRect(CIntRect{INT32_MAX, 0, INT32_MIN, 1}); }, 20060, 203);
  ExpectInternalError([] { Showing(64, 64)->SelectCell(INT32_MAX, 0); }, 20060, 203);
  // A new cell is checked on a smaller picture.
  ExpectInternalError(
      [] {
        auto node = Showing(64, 64);
        // On 64 x 64 the cell runs from 32 to 64 and fits. The percentages are taken again from
        // the new picture: 50% of 48 is 24, and 24 + 32 = 56 is past its edge.
        node->SetSourceValues(Percent(50), Percent(50), Int(32), Int(32));
        node->SetPicture(Numbered(48, 48));
      },
      20060, 203);
  CVariant text;
  text.SetString("10");
  ExpectInternalError([&] { Showing(64, 64)->SetSourceValues(text, Int(0), Int(1), Int(1)); }, 20060, 221);
  ExpectInternalError([&] { Showing(64, 64)->SetSourceValues(Int(0), text, Int(1), Int(1)); }, 20060, 229);
  ExpectInternalError([&] { Showing(64, 64)->SetSourceValues(Int(0), Int(0), text, Int(1)); }, 20060, 237);
  ExpectInternalError([&] { Showing(64, 64)->SetSourceValues(Int(0), Int(0), Int(1), text); }, 20060, 245);
}

// A smaller picture under an unchanged cell makes no new cell, so nothing checks it: drawing
// (placed, stretched, turned, smoothed, mirrored) and hit tests keep inside the picture.
TEST(AnimationNodeTest, ASmallerPictureUnderTheSameCellIsDrawnClipped) {
  const struct {
    double scale;
    double angle;
    bool sampling;
    bool flip;
  } cases[] = {{1, 0, false, false}, {2, 0, false, false}, {2, 0, true, true}, {1.5, 30, false, true},
               {1.5, 30, true, false}};
  for (const auto& c : cases) {
    CSceneFrameDriver driver;
    auto node = Showing(64, 64, true);
    // The cell keeps its edges at 64 while the picture shrinks to 48, so only 16 x 16 of its 32 x
    // 32 pixels have anything behind them.
    node->SetSourceInts(32, 32, 32, 32);
    node->SetPicture(Numbered(48, 48, true));
    EXPECT_EQ(*node->GetSourceRect(), (CIntRect{32, 32, 64, 64}));
    node->SetScale(c.scale, c.scale);
    node->SetAngle(c.angle);
    node->SetSampling(c.sampling ? 1 : 0);
    node->SetFlipH(c.flip);
    node->SetHitMode(kHitDetail);
    driver.AddObject("cell", std::move(node));
    driver.RunFrame();
    int hits = 0;
    for (int y = 0; y < 100; y += 3) {
      for (int x = -20; x < 100; x += 3) hits += driver.HitNameAt(x, y) == "cell" ? 1 : 0;
    }
    EXPECT_GT(hits, 0) << c.scale << " " << c.angle;
    if (c.scale == 1 && c.angle == 0) {
      // 32 + 15 = 47 is the last column and row of the picture; one pixel further the frame shows
      // its background.
      EXPECT_EQ(driver.GetPicture().GetPixel(15, 15), 0xFF000000u | (47u << 8) | 47u);
      EXPECT_EQ(driver.GetPicture().GetPixel(16, 16), 0xFF000000u);
      EXPECT_EQ(driver.HitNameAt(15, 15), "cell");
      EXPECT_EQ(driver.HitNameAt(16, 15), "");
    }
  }
}

TEST(AnimationNodeTest, OnlyTheCellIsDrawnMirroredWithinItself) {
  for (bool flip : {false, true}) {
    CSceneFrameDriver driver;
    auto node = Showing(8, 8);
    node->SetSourceInts(2, 3, 3, 2);
    node->SetFlipH(flip);
    driver.AddObject("cell", std::move(node));
    driver.RunFrame();
    CImage32& picture = driver.GetPicture();
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) {
        // The cell starts at column 2 and is 3 wide, so mirrored x = 0 shows column 4 and x = 2
        // shows column 2. Mirroring the whole picture instead would bring in columns outside the
        // cell.
        const uint32_t column = 2 + (flip ? 2 - x : x);
        EXPECT_EQ(picture.GetPixel(x, y), 0xFF000000u | ((3u + y) << 8) | column) << flip << " " << x << "," << y;
      }
    }
    EXPECT_EQ(picture.GetPixel(3, 0), 0xFF000000u);
    EXPECT_EQ(picture.GetPixel(0, 2), 0xFF000000u);
  }
}

TEST(AnimationNodeTest, HitTestsReadTheCellsPixels) {
  // Only column 5 of the picture is solid; the cell shows columns 4 to 6.
  PixelRows rows(4, std::vector<uint32_t>(8, 0u));
  for (auto& row : rows) row[5] = 0xFF000000u;
  for (bool flip : {false, true}) {
    auto node = std::make_unique<CAnimationNode>(0, 0, 0, CFilePath(), kBlendNormal, false);
    auto picture = std::make_unique<CImage32>();
    test::MakePicture(*picture, rows, true);
    node->SetPicture(std::move(picture));
    node->SetSourceInts(4, 0, 3, 4);
    node->SetFlipH(flip);
    node->Show();
    const CDrawTransform identity;
    // Column 5 is the middle of the cell, so mirroring leaves it in place and both passes expect
    // the same. The last point, 3.5, lies past the cell's width of 3.
    EXPECT_FALSE(node->ContainsPoint(0.5, 0.5, identity, false)) << flip;
    EXPECT_TRUE(node->ContainsPoint(1.5, 0.5, identity, false)) << flip;
    EXPECT_FALSE(node->ContainsPoint(2.5, 0.5, identity, false)) << flip;
    EXPECT_FALSE(node->ContainsPoint(3.5, 0.5, identity, false)) << flip;
  }
}

}  // namespace
}  // namespace kvq
