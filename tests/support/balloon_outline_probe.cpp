/*
 * Produces balloon outlines for tests, either one outline by calling its generator directly or a
 * whole sheet of shapes through BuildBalloonShape. Both ways seed a random generator of their own,
 * so equal input gives equal outlines. Problems are reported as non-fatal expectations, after
 * which the code carries on or returns nothing.
 */
#include "tests/support/balloon_outline_probe.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/mersenne_twister.h"
#include "script/values/command_value.h"
#include "text/balloon_shape_builder.h"
#include "text/balloon_shape_table.h"

namespace kvq::test {

namespace {

constexpr int kCellWidth = 160;
constexpr int kCellHeight = 110;
constexpr int kColumns = 8;

}  // namespace

std::optional<CRegion> OutlineBalloon::Outline(const CCommandValue& shape, CMersenneTwister* after) const {
  CMersenneTwister random;
  random.Seed(seed);
  CBalloonOutline outline(shape, random, {width, height, tail, angle, 18});
  const BalloonOutlineGenerator make = CBalloonShapeTable::Get().GeneratorOf(BalloonShapeCodeFromName(shape.GetName()));
  EXPECT_NE(make, nullptr) << shape.GetName();
  // The expectation above does not leave the function, so the null pointer has to be caught before
  // the call.
  if (make == nullptr) return std::nullopt;
  const BalloonBox box = Box();
  make(outline, box.x, box.y, box.w, box.h, 2);
  // Copied once the generator has run, so a caller can tell how far it advanced the random
  // sequence.
  if (after != nullptr) *after = random;
  return outline.TakeOutline();
}

std::optional<CRegion> OutlineBalloon::Outline(const char* name) const {
  return Outline(CCommandValue(name));
}

void DrawOutlineSheet(std::span<const char* const> shapes, CImage32& sheet) {
  const int count = static_cast<int>(shapes.size());
  // Rounds up: 9 shapes need (9 + 7) / 8 = 2 rows.
  const int rows = (count + kColumns - 1) / kColumns;
  EXPECT_EQ(sheet.CreateFilled(kColumns * kCellWidth, rows * kCellHeight, 0xFF202830), 0);
  for (int i = 0; i < count; ++i) {
    const int column = i % kColumns;
    const int row = i / kColumns;
    // Seeded anew for each shape, so adding or moving one does not alter the random numbers of the
    // others.
    CMersenneTwister random;
    random.Seed(1);
    const CCommandValue shape(shapes[i]);
    const BalloonShape built = BuildBalloonShape({.code = BalloonShapeCodeFromName(shapes[i]),
                                                  .width = kCellWidth - 4,
                                                  .height = kCellHeight - 4,
                                                  .tail = true,
                                                  .tailAngle = 45 * column},
                                                 shape, random);
    // Only the shape named None may come back without a region; its cell stays empty.
    EXPECT_TRUE(built.nodeRegion || std::string(shapes[i]) == "None") << shapes[i];
    if (!built.nodeRegion) continue;
    CRegion placed = *built.nodeRegion;
    // The shape is 4 pixels smaller than its cell each way, so an offset of 2 centres it.
    placed.Offset(column * kCellWidth + 2, row * kCellHeight + 2);
    placed.Fill(sheet, 0xFFF0F0E8);
    // Painted after the fill, which would otherwise cover it.
    CRegion frame = placed.Frame(1, 1);
    frame.Fill(sheet, 0xFFD04020);
  }
}

}  // namespace kvq::test
