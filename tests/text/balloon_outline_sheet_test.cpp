#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/image32.h"
#include "tests/support/balloon_outline_sheet.h"
#include "tests/support/golden_picture.h"

namespace kvq {
namespace {

// The shapes drawn by the generators built so far, each with seed 1 and a
// tail turning by 45 degrees from cell to cell, on one reviewed sheet.
const char* const kSheetShapes[] = {
    "None",     "Ellipse",   "Rectangle", "RoundRect",   "RimEllipse",   "RimRect",       "DoubleEllipse", "DoubleRect",
    "Lump",     "LackEllipse", "LackRect", "ThinkEllipse", "Cloud",      "ThinkCloud",    "Pentagon",      "Octagon",
    "Polygon",  "Ice",       "Pool",      "Rock",        "Wart",         "AngleRect",     "Emerald",       "PolyRect",
    "StrainRect", "Ball",    "Cocoon",    "Bale",        "Star",         "FatStar",       "Punch",         "SplashEllipse",
};

TEST(BalloonOutlineSheetTest, TheBuiltOutlinesWithTheirTails) {
  CImage32 sheet;
  const std::vector<std::string> withoutOutline = test::DrawBalloonOutlineSheet(kSheetShapes, sheet);
  EXPECT_TRUE(withoutOutline.empty());
  test::CheckGoldenPicture(sheet, std::string(KVQ_GOLDEN_DIR) + "/balloon_outlines.png", {.strayPixels = 40});
}

}  // namespace
}  // namespace kvq
