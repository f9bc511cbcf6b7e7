/*
 * Checks the arithmetic behind rough balloon outlines: a burst chance in ten-thousandths and two
 * walks round a rectangle that return the points to roughen.
 */
#include "text/balloon_rough_outline.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace kvq {
namespace {

// 25 percent of 100 gives L = trunc(312.5) = 312 against 7500 plain points, so 3120000 / 7812 =
// 399. With a count of 0 both sums are 0 and the chance must be 0.
TEST(BalloonRoughOutlineHelpersTest, BurstChanceFollowsTheRateAndNeverDividesByZero) {
  struct Case {
    int64_t count;
    double rate;
    int32_t chance;
  };
  // L = trunc(count·rate/8) bursts against trunc((100 - rate)·count) plain points.
  const Case cases[] = {
      {100, 0, 0},     {100, 100, 10000}, {100, 25, 399},   // 312·10000 / (312 + 7500)
      {0, 50, 0},      {0, 100, 0},       {1, 100, 10000},  {1, 0.5, 0},
      {2000000000, 50, 1111},  // L·10000 is far beyond 32 bits
  };
  for (const Case& c : cases) EXPECT_EQ(BurstChance(c.count, c.rate), c.chance) << c.count << " at " << c.rate;
}

// Two points between the corners split the width of 30 into steps of 10, and one splits the height
// of 40 into 20; a corner is not repeated where two sides meet.
TEST(BalloonRoughOutlineHelpersTest, EdgeWalksRunClockwiseWithTheWayIn) {
  const std::vector<RoughEdgePoint> walk = WalkRoughEdges({10, 20, 40, 60}, 2, 1);
  const std::vector<CIntPoint> expected = {{10, 20}, {20, 20}, {30, 20}, {40, 20}, {40, 40},
                                           {40, 60}, {30, 60}, {20, 60}, {10, 60}, {10, 40}};
  ASSERT_EQ(walk.size(), expected.size());
  for (size_t i = 0; i < walk.size(); ++i) {
    EXPECT_EQ(walk[i].point.x, expected[i].x) << i;
    EXPECT_EQ(walk[i].point.y, expected[i].y) << i;
  }
  EXPECT_EQ(walk[1].inward.y, 1);
  EXPECT_EQ(walk[4].inward.x, -1);
  EXPECT_EQ(walk[6].inward.y, -1);
  EXPECT_EQ(walk[9].inward.x, 1);
  // Negative counts are none: the four corners.
  EXPECT_EQ(WalkRoughEdges({0, 0, 8, 8}, -3, -1).size(), 4u);
}

// The flag picks the right and left sides, otherwise top and bottom. The callback's index starts
// again at 0 on the second side, and its value is added unmirrored: x goes 30 to 33 on the right
// and 0 to 3 on the left.
TEST(BalloonRoughOutlineHelpersTest, RoughSidesMoveOnlyAcrossTheirSide) {
  const std::vector<CIntPoint> sides = WalkRoughSides({0, 0, 30, 90}, true, 2, [](int32_t i) { return i; });
  const std::vector<CIntPoint> expected = {{30, 0}, {31, 30}, {32, 60}, {33, 90},
                                           {0, 90}, {1, 60},  {2, 30},  {3, 0}};
  ASSERT_EQ(sides.size(), expected.size());
  for (size_t i = 0; i < sides.size(); ++i) {
    EXPECT_EQ(sides[i].x, expected[i].x) << i;
    EXPECT_EQ(sides[i].y, expected[i].y) << i;
  }
  const std::vector<CIntPoint> top = WalkRoughSides({0, 0, 30, 90}, false, 0, [](int32_t) { return -1; });
  ASSERT_EQ(top.size(), 4u);
  EXPECT_EQ(top[1].x, 30);
  EXPECT_EQ(top[1].y, -1);
  EXPECT_EQ(top[3].x, 0);
  EXPECT_EQ(top[3].y, 89);
}

}  // namespace
}  // namespace kvq
