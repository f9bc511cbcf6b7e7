/*
 * Tests how CBalloonOutline joins tails and thought bubbles to an outline, and how the splash
 * ellipse is drawn. The tail tests start from an empty region, so what is left afterwards is the
 * tail alone, and most compare it with a reference tail placed directly by AddTailAt. Positions
 * are given in balloon units with y running down, while regions are in pixels at twice that scale,
 * so a balloon of 200 by 100 covers 400 by 200 pixels.
 */
#include "text/balloon_outline.h"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/mersenne_twister.h"
#include "script/values/command_value.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/region_print.h"
#include "text/balloon_outline_generators.h"

namespace kvq {
namespace {

// A 200 by 100 balloon whose outline starts empty, with a tail at the angle.
class BalloonTailTest : public ::testing::Test {
 protected:
  CRegion TailAlone(bool tail, int32_t angle, void (*add)(CBalloonOutline&)) {
    CBalloonOutline outline(m_shape, m_random, {200, 100, tail, angle, 18});
    // An empty region still counts as an outline. Without this call the tail functions would add
    // nothing and the dereference below would have no value to read.
    outline.SetOutline(CRegion());
    add(outline);
    return *outline.GetOutline();
  }
  // Builds the expected tail for an anchor worked out by the test. It checks where other functions
  // put their anchor, not the form of the tail itself.
  static CRegion TipAt(int32_t angle, double x, double y) {
    CCommandValue shape("Ellipse");
    CMersenneTwister random;
    CBalloonOutline outline(shape, random, {200, 100, true, angle, 18});
    outline.SetOutline(CRegion());
    outline.AddTailAt(x, y);
    return *outline.GetOutline();
  }

  CCommandValue m_shape{"Ellipse"};
  CMersenneTwister m_random;
};

TEST_F(BalloonTailTest, RectangleTailsAnchorOnTheMarginRectangleByAngle) {
  struct Case {
    int32_t angle;
    double anchorX, anchorY;  // the border point moved 14 inwards
  };
  // The margin rectangle runs from 18 to 182 and from 18 to 82. At 225 degrees sine and cosine are
  // both about -0.71, so the corner (18, 82) moves by 9.9 each way to about (27.9, 72.1).
  const Case cases[] = {
      {0, 182 - 14, 50},                                                          // middle of the right side
      {45, 182 - 14 * std::cos(M_PI / 4), 18 + 14 * std::sin(M_PI / 4)},         // top right corner
      {90, 100 - 14 * std::cos(M_PI / 2), 18 + 14},                              // middle of the top
      {225, 18 - 14 * std::cos(5 * M_PI / 4), 82 + 14 * std::sin(5 * M_PI / 4)},  // bottom left corner
      {-270, 100 - 14 * std::cos(-3 * M_PI / 2), 18 + 14 * std::sin(-3 * M_PI / 2)},
  };
  for (const Case& c : cases) {
    const CRegion tail = TailAlone(true, c.angle, [](CBalloonOutline& o) { o.AddShapeTail(2); });
    // Two empty regions would compare equal, so the tail must first be shown to exist.
    EXPECT_FALSE(tail.IsEmpty()) << c.angle;
    EXPECT_EQ(tail, TipAt(c.angle, c.anchorX, c.anchorY)) << c.angle;
  }
}

TEST_F(BalloonTailTest, EllipseTailsAnchorThirtyTwoInsideTheEllipse) {
  const CRegion tail = TailAlone(true, 0, [](CBalloonOutline& o) { o.AddShapeTail(1); });
  // The ellipse's half width is 100, and 100 - 32 leaves the 68 added to the centre.
  EXPECT_EQ(tail, TipAt(0, 100 + 68, 50));
  EXPECT_TRUE(tail.Contains(2 * 190, 100));
}

TEST_F(BalloonTailTest, TipsThatWouldLeaveTheNodeAreClampedToItsBorder) {
  const CRegion tail = TipAt(0, 190, 50);
  // An anchor at 190 leaves only 10 units to the border at 200, which is pixel 400; the tail has
  // to stop there and still cover 390.
  EXPECT_LE(tail.GetBounds().right, 400);
  EXPECT_TRUE(tail.Contains(390, 100));
}

TEST_F(BalloonTailTest, WithoutATailNothingIsAddedAndNoKindIsChecked) {
  // The unary plus turns each lambda into a plain function pointer, giving the list one element
  // type. Kind 7 does not exist, so it passes only if the tail flag is tested before the kind.
  for (auto add : {+[](CBalloonOutline& o) { o.AddShapeTail(1); }, +[](CBalloonOutline& o) { o.AddShapeTail(7); },
                   +[](CBalloonOutline& o) { o.AddThoughtTail(1); }, +[](CBalloonOutline& o) { o.AddTailAt(50, 50); },
                   +[](CBalloonOutline& o) { o.AddRectTail({40, 40, 360, 160}); }}) {
    EXPECT_TRUE(TailAlone(false, 30, add).IsEmpty());
  }
}

TEST_F(BalloonTailTest, AnUnknownAnchorKindIsAnInternalError) {
  // The same call without a tail would pass silently, so the flag must be true here.
  ExpectInternalError([&] { TailAlone(true, 0, [](CBalloonOutline& o) { o.AddShapeTail(3); }); }, 20012, 440);
}

TEST_F(BalloonTailTest, TailsNeedAnOutlineToJoin) {
  CBalloonOutline outline(m_shape, m_random, {200, 100, true, 0, 18});
  outline.AddTailAt(100, 50);
  outline.AddThoughtBubbles(100, 50);
  // Neither call creates an outline of its own when none has been set.
  EXPECT_FALSE(outline.GetOutline());
}

TEST_F(BalloonTailTest, NearestPointTailsPickThePointInTheTailDirection) {
  const std::vector<CIntPoint> points = {{300, 100}, {100, 99}, {200, 20}, {200, 180}};
  struct Case {
    int32_t angle;
    CIntPoint chosen;
  };
  // Angles outside one turn are used as they are: 600 is 240 degrees, down and to the left, which
  // is 30 degrees from the direction of {200, 180} and about 60 from that of {100, 99}.
  for (const Case& c : {Case{90, {200, 20}}, Case{0, {300, 100}}, Case{180, {100, 99}}, Case{-90, {200, 180}},
                        Case{600, {200, 180}}}) {
    CBalloonOutline outline(m_shape, m_random, {200, 100, true, c.angle, 18});
    outline.SetOutline(CRegion());
    outline.AddNearestVertexTail(points, 200, 100, 100, 100);
    const double a = c.angle * M_PI / 180;
    // Points are in pixels and are halved into balloon units before the move of 14 inwards: for
    // angle 0, {300, 100} becomes (150, 50) and then (136, 50).
    EXPECT_EQ(*outline.GetOutline(),
              TipAt(c.angle, c.chosen.x * 0.5 - 14 * std::cos(a), c.chosen.y * 0.5 + 14 * std::sin(a)))
        << c.angle;
  }
}

TEST_F(BalloonTailTest, EmptyPointListsAndZeroStepsGiveNoTail) {
  // A tail is requested in both calls, so the arguments alone prevent it: first no points, then a
  // step of 0.
  EXPECT_TRUE(TailAlone(true, 0, [](CBalloonOutline& o) { o.AddNearestVertexTail({}, 0, 0, 1, 1); }).IsEmpty());
  EXPECT_TRUE(TailAlone(true, 0, [](CBalloonOutline& o) {
                const CIntPoint square[] = {{0, 0}, {10, 0}, {10, 10}};
                o.AddPolygonTail(square, 3, 0, 5, 5, 10, 10);
              }).IsEmpty());
}

TEST_F(BalloonTailTest, ThoughtBubblesAreThreeCirclesGrowingTowardsTheAnchor) {
  const CRegion bubbles = TailAlone(true, 0, [](CBalloonOutline& o) { o.AddThoughtBubbles(100, 50); });
  // At angle 0 the bubbles lie at (102, 50), (114, 52) and (121, 55) in the node.
  EXPECT_TRUE(bubbles.Contains(204, 100));
  // Doubling the positions gives the pixels: (114, 52) is (228, 104) and (121, 55) is (242, 110).
  EXPECT_TRUE(bubbles.Contains(228, 104));
  EXPECT_TRUE(bubbles.Contains(242, 110));
  // This lies 20 pixels above the third centre, outside its circle.
  EXPECT_FALSE(bubbles.Contains(242, 90));
  EXPECT_NEAR(static_cast<double>(bubbles.CountPixels()), M_PI * (36 + 64 + 256), 40);
}

// The splash on a 300 by 200 balloon, box inside the 18 margin.
CRegion Splash(CCommandValue shape, uint32_t seed, bool tail, int32_t angle) {
  CMersenneTwister random;
  random.Seed(seed);
  CBalloonOutline outline(shape, random, {300, 200, tail, angle, 18});
  // The margin of 18 is 36 pixels on each side, leaving a box of 528 by 328.
  MakeOutlineSplashEllipse(outline, 36, 36, 600 - 72, 400 - 72, 2);
  return *outline.GetOutline();
}

TEST(BalloonSplashTest, TheSameSeedGivesTheSameSplash) {
  EXPECT_EQ(Splash(CCommandValue("SplashEllipse"), 3, false, 0), Splash(CCommandValue("SplashEllipse"), 3, false, 0));
  EXPECT_NE(Splash(CCommandValue("SplashEllipse"), 3, false, 0), Splash(CCommandValue("SplashEllipse"), 4, false, 0));
}

TEST(BalloonSplashTest, TheAutomaticDirectionLeansAwayFromTheTail) {
  // Up and right (45 degrees) for a tail at 90, up and left (135) for 0 and 300.
  // The longest rays reach above the body, right or left of its centre.
  const CRegion up = Splash(CCommandValue("SplashEllipse"), 1, false, 90);
  // The balloon has no tail here, yet its angle still decides the lean. The box starts at 36, so a
  // top above 30 can only come from a ray.
  EXPECT_LT(up.GetTop(), 30);
  // The canvas is 600 wide, so 300 is its middle; the topmost row has to lie wholly to the right
  // of it.
  EXPECT_GT(up.GetRow(up.GetTop()).front().left, 300);
  for (int32_t angle : {0, 300}) {
    const CRegion left = Splash(CCommandValue("SplashEllipse"), 1, false, angle);
    EXPECT_LT(left.GetTop(), 30) << angle;
    EXPECT_LT(left.GetRow(left.GetTop()).back().right, 300) << angle;
  }
  CCommandValue given("SplashEllipse");
  given.AddParam("angle", 90);
  // The shape's own angle takes the place of the balloon's: 90 given on a balloon at 0 equals a
  // balloon at 90.
  EXPECT_EQ(Splash(given, 1, false, 0), up);
}

TEST(BalloonSplashTest, RaysStayOnTheCanvas) {
  CCommandValue huge("SplashEllipse");
  huge.AddParam("size", 100000);
  // With this angle the rays lean up and right, so those are the two edges that a size of 100000
  // would overrun.
  const CIntRect bounds = Splash(huge, 5, false, 90).GetBounds();
  EXPECT_GE(bounds.top, 1);
  EXPECT_LE(bounds.right, 599);
}

TEST(BalloonSplashTest, SizesOfAnotherKindAreZero) {
  CCommandValue shape("SplashEllipse");
  CVariant real;
  // The 2.5 is neither truncated to 2 nor refused as an error; it counts as a size of 0.
  real.SetFloat(2.5);
  shape.AddParam("size", real);
  const CRegion plain = Splash(shape, 2, false, 0);
  CCommandValue zero("SplashEllipse");
  zero.AddParam("size", 0);
  EXPECT_EQ(plain, Splash(zero, 2, false, 0));
}

}  // namespace
}  // namespace kvq
