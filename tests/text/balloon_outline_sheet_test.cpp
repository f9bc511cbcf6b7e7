#include <gtest/gtest.h>

#include <string>

#include "foundation/mersenne_twister.h"
#include "graphics/image32.h"
#include "script/values/command_value.h"
#include "tests/support/golden_picture.h"
#include "text/balloon_shape_builder.h"
#include "text/balloon_shape_table.h"

namespace kvq {
namespace {

constexpr int kCellWidth = 160;
constexpr int kCellHeight = 110;
constexpr int kColumns = 8;

// The shapes drawn by the generators built so far, each with seed 1 and a
// tail turning by 45 degrees from cell to cell, on one reviewed sheet.
const char* const kSheetShapes[] = {
    "None",     "Ellipse",   "Rectangle", "RoundRect",   "RimEllipse",   "RimRect",       "DoubleEllipse", "DoubleRect",
    "Lump",     "LackEllipse", "LackRect", "ThinkEllipse", "Cloud",      "ThinkCloud",    "Pentagon",      "Octagon",
    "Polygon",  "Ice",       "Pool",      "Rock",        "Wart",         "AngleRect",     "Emerald",       "PolyRect",
    "StrainRect", "Ball",    "Cocoon",    "Bale",        "Star",         "FatStar",       "Punch",         "SplashEllipse",
};

TEST(BalloonOutlineSheetTest, TheBuiltOutlinesWithTheirTails) {
  const int count = static_cast<int>(std::size(kSheetShapes));
  const int rows = (count + kColumns - 1) / kColumns;
  CImage32 sheet;
  ASSERT_EQ(sheet.CreateFilled(kColumns * kCellWidth, rows * kCellHeight, 0xFF202830), 0);
  for (int i = 0; i < count; ++i) {
    const int column = i % kColumns;
    const int row = i / kColumns;
    CMersenneTwister random;
    random.Seed(1);
    const CCommandValue shape(kSheetShapes[i]);
    const BalloonShape built = BuildBalloonShape({.code = BalloonShapeCodeFromName(kSheetShapes[i]),
                                                  .width = kCellWidth - 4,
                                                  .height = kCellHeight - 4,
                                                  .tail = true,
                                                  .tailAngle = 45 * column},
                                                 shape, random);
    ASSERT_TRUE(built.nodeRegion || i == 0) << kSheetShapes[i];
    if (!built.nodeRegion) continue;
    CRegion placed = *built.nodeRegion;
    placed.Offset(column * kCellWidth + 2, row * kCellHeight + 2);
    placed.Fill(sheet, 0xFFF0F0E8);
    CRegion frame = placed.Frame(1, 1);
    frame.Fill(sheet, 0xFFD04020);
  }
  test::CheckGoldenPicture(sheet, std::string(KVQ_GOLDEN_DIR) + "/balloon_outlines.png", {.strayPixels = 40});
}

}  // namespace
}  // namespace kvq
