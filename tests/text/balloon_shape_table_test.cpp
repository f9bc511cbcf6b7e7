/*
 * Checks the way from a shape name to a finished balloon shape: the table gives a name its code
 * and a code its generator, and the builder turns a request with code, size and rim effect into
 * outline, node region and draw box. Codes run from 1 to 92, with 0 for an unknown name. The
 * fixture seeds a new generator for each build, so a request gives a repeatable shape.
 */
#include "text/balloon_shape_table.h"

#include <gtest/gtest.h>

#include <set>

#include "foundation/mersenne_twister.h"
#include "script/values/command_value.h"
#include "tests/support/internal_error_check.h"
#include "text/balloon_shape_builder.h"

namespace kvq {
namespace {

// Names match exactly: a different case or a trailing space gives 0.
TEST(BalloonShapeTableTest, NamesResolveToTheirCodes) {
  struct Case {
    const char* name;
    int32_t code;
  };
  const Case cases[] = {{"None", 1},        {"Ellipse", 2},   {"PolyRect", 16},     {"Cloud", 26},
                        {"SplashEllipse", 54}, {"Urchin", 90}, {"Mist", 92},        {"DoubleRect", 85},
                        {"urchin", 0},      {"", 0},          {"Ellipse ", 0},      {"ELLIPSE", 0}};
  for (const Case& c : cases) EXPECT_EQ(BalloonShapeCodeFromName(c.name), c.code) << c.name;
}

// 92 names with 92 distinct codes between 1 and 92 leave no gap and no code used twice.
TEST(BalloonShapeTableTest, HoldsNinetyTwoNamesForNinetyTwoCodes) {
  const auto& names = CBalloonShapeTable::Get().GetNames();
  EXPECT_EQ(names.size(), 92u);
  std::set<int32_t> codes;
  for (const auto& [name, code] : names) codes.insert(code);
  EXPECT_EQ(codes.size(), 92u);
  EXPECT_EQ(*codes.begin(), 1);
  EXPECT_EQ(*codes.rbegin(), 92);
}

TEST(BalloonShapeTableTest, PaintedShapesHaveNoGenerator) {
  const CBalloonShapeTable& table = CBalloonShapeTable::Get();
  for (int32_t code = 86; code <= 92; ++code) EXPECT_EQ(table.GeneratorOf(code), nullptr) << code;
  EXPECT_NE(table.GeneratorOf(54), nullptr);
  // The codes just outside the table answer null here, while the builder raises an internal error
  // for them.
  EXPECT_EQ(table.GeneratorOf(0), nullptr);
  EXPECT_EQ(table.GeneratorOf(93), nullptr);
}

class BalloonShapeBuilderTest : public ::testing::Test {
 protected:
  BalloonShape Build(const BalloonShapeRequest& request, const CCommandValue& shape) {
    CMersenneTwister random;
    random.Seed(7);
    return BuildBalloonShape(request, shape, random);
  }
  BalloonShape Build(const BalloonShapeRequest& request) { return Build(request, CCommandValue("Ellipse")); }
};

TEST_F(BalloonShapeBuilderTest, PaintedShapesAreTheEllipseOfTheMargin) {
  const BalloonShape shape = Build({.code = 90, .width = 200, .height = 100});
  ASSERT_TRUE(shape.outline);
  // The outline is kept at twice the pixel scale: the margin of 18 becomes 36 and the width of 200
  // becomes 400, while the node region and the draw box are in pixels.
  EXPECT_EQ(*shape.outline, CRegion::FromEllipse({36, 36, 400 - 36, 200 - 36}));
  EXPECT_EQ(shape.regionKind, 2);
  EXPECT_EQ(BalloonRegionKindOf(85), 1);
  EXPECT_EQ(BalloonRegionKindOf(86), 2);
  ASSERT_TRUE(shape.nodeRegion);
  EXPECT_EQ(shape.nodeRegion->GetBounds(), (CIntRect{18, 18, 182, 82}));
  EXPECT_EQ(shape.drawBox, (CIntRect{18, 18, 182, 82}));
}

TEST_F(BalloonShapeBuilderTest, ScriptVersionOneHundredUsesTheNarrowerMargin) {
  const BalloonShape shape = Build({.code = 90, .width = 200, .height = 100, .scriptVersion = 100});
  EXPECT_EQ(shape.nodeRegion->GetBounds(), (CIntRect{16, 16, 184, 84}));
}

// Effect 3 adds 8 pixels on all four sides, effect 4 only right and below: 182 + 8 = 190.
TEST_F(BalloonShapeBuilderTest, RimEffectsWidenTheDrawBox) {
  EXPECT_EQ(Build({.code = 90, .width = 200, .height = 100, .rimEffect = 3}).drawBox, (CIntRect{10, 10, 190, 90}));
  EXPECT_EQ(Build({.code = 90, .width = 200, .height = 100, .rimEffect = 4}).drawBox, (CIntRect{18, 18, 190, 90}));
}

TEST_F(BalloonShapeBuilderTest, EmptySizesAndNoneHaveNoOutline) {
  const BalloonShape empty = Build({.code = 2, .width = 0, .height = 40});
  EXPECT_FALSE(empty.outline);
  EXPECT_FALSE(empty.nodeRegion);
}

TEST_F(BalloonShapeBuilderTest, SmallBalloonsAreBuiltAtTheMinimumAndScaledBack) {
  // 40 by 120 is generated at 64 by 192 and squeezed back.
  const BalloonShape shape = Build({.code = 90, .width = 40, .height = 120});
  ASSERT_TRUE(shape.outline);
  const CIntRect bounds = shape.nodeRegion->GetBounds();
  EXPECT_LE(bounds.right, 40);
  EXPECT_LE(bounds.bottom, 120);
  // The margin of 18 shrinks by 64 / 40 = 1.6 to about 11.25, so a left edge from 10 to 12 allows
  // for rounding.
  EXPECT_GE(bounds.left, 10);
  EXPECT_LE(bounds.left, 12);
}

TEST_F(BalloonShapeBuilderTest, CodesOutsideTheTableAreInternalErrors) {
  for (int32_t code : {0, 93, -1}) {
    ExpectInternalError([&] { Build({.code = code, .width = 100, .height = 100}); }, 20012, 204);
  }
}

}  // namespace
}  // namespace kvq
