/*
 * Draws the listed shapes with their tails onto one sheet and compares it with a stored picture,
 * which catches changes of form that checks on single pixels or bounds miss.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/support/balloon_outline_probe.h"
#include "tests/support/golden_picture.h"
#include "tests/support/source_paths.h"

namespace kvq {
namespace {

// The shapes drawn by the first generators built, on one reviewed sheet.
const char* const kSheetShapes[] = {
    "None",     "Ellipse",   "Rectangle", "RoundRect",   "RimEllipse",   "RimRect",       "DoubleEllipse", "DoubleRect",
    "Lump",     "LackEllipse", "LackRect", "ThinkEllipse", "Cloud",      "ThinkCloud",    "Pentagon",      "Octagon",
    "Polygon",  "Ice",       "Pool",      "Rock",        "Wart",         "AngleRect",     "Emerald",       "PolyRect",
    "StrainRect", "Ball",    "Cocoon",    "Bale",        "Star",         "FatStar",       "Punch",         "SplashEllipse",
};

TEST(BalloonOutlineSheetTest, TheBuiltOutlinesWithTheirTails) {
  CImage32 sheet;
  test::DrawOutlineSheet(kSheetShapes, sheet);
  // The allowance of 40 stray pixels is for the whole sheet, so a deliberate change to a shape
  // needs a new stored picture.
  test::CheckGoldenPicture(sheet, std::string(test::GoldenDir()) + "/balloon_outlines.png",
                           {.strayPixels = 40});
}

}  // namespace
}  // namespace kvq
