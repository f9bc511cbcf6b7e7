/*
 * Builds each named shape with its own freshly seeded random generator and paints it into a grid
 * cell, so a shape's outline doesn't depend on those before it.
 */
#include "tests/support/balloon_outline_sheet.h"

#include "foundation/mersenne_twister.h"
#include "graphics/region.h"
#include "script/values/command_value.h"
#include "text/balloon_shape_builder.h"
#include "text/balloon_shape_table.h"

namespace kvq::test {

namespace {

constexpr int kCellWidth = 160;
constexpr int kCellHeight = 110;
constexpr int kColumns = 8;

}  // namespace

std::vector<std::string> DrawBalloonOutlineSheet(std::span<const char* const> shapes, CImage32& picture) {
  std::vector<std::string> withoutOutline;
  const int count = static_cast<int>(shapes.size());
  // Rounds up, so 9 shapes give (9 + 7) / 8 = 2 rows.
  const int rows = (count + kColumns - 1) / kColumns;
  picture.CreateFilled(kColumns * kCellWidth, rows * kCellHeight, 0xFF202830);
  for (int i = 0; i < count; ++i) {
    const int column = i % kColumns;
    const int row = i / kColumns;
    CMersenneTwister random;
    random.Seed(1);
    const CCommandValue shape(shapes[i]);
    // Four less than the cell, which with the offset of 2 below centres the box. Column 3 turns
    // the tail to 135.
    const BalloonShape built = BuildBalloonShape({.code = BalloonShapeCodeFromName(shapes[i]),
                                                  .width = kCellWidth - 4,
                                                  .height = kCellHeight - 4,
                                                  .tail = true,
                                                  .tailAngle = 45 * column},
                                                 shape, random);
    if (!built.nodeRegion) {
      // The cell stays empty and later shapes keep their places.
      withoutOutline.emplace_back(shapes[i]);
      continue;
    }
    CRegion placed = *built.nodeRegion;
    placed.Offset(column * kCellWidth + 2, row * kCellHeight + 2);
    placed.Fill(picture, 0xFFF0F0E8);
    // Painted after the fill, or the light body would cover the red frame.
    placed.Frame(1, 1).Fill(picture, 0xFFD04020);
  }
  return withoutOutline;
}

}  // namespace kvq::test
