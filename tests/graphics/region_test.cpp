/*
 * Checks region building, combining, transforming and painting by asking Contains about single
 * pixels and comparing the answers with separate arithmetic. Random polygons go both through
 * FromPolygon and through OracleInside, which never touches CRegion; the other shapes are held
 * against formulas, equal rectangles or a few chosen pixels. Rectangles are half open: right and
 * bottom name the first column and row outside. The tests share no state and can run in any order.
 */
#include "graphics/region.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "graphics/image32.h"
#include "tests/support/region_print.h"

namespace kvq {
namespace {

// The winding number of the pixel centre (x + 0.5, y + 0.5), computed with
// cross products on doubled coordinates; an edge whose crossing lies at or
// left of the centre counts.
bool OracleInside(const std::vector<CIntPoint>& polygon, int x, int y) {
  // Doubling makes the centre odd and the vertices even, so py never equals ay or by and no centre
  // is level with a vertex. Pixel (3, 2) becomes (7, 5).
  const int64_t px = 2 * int64_t{x} + 1;
  const int64_t py = 2 * int64_t{y} + 1;
  int winding = 0;
  for (size_t i = 0; i < polygon.size(); ++i) {
    CIntPoint a = polygon[i];
    CIntPoint b = polygon[(i + 1) % polygon.size()];
    if (a.y == b.y) continue;
    const int dir = a.y < b.y ? 1 : -1;
    // From here a is the upper end, so one row test and one sign rule serve both directions. dir
    // is taken before the swap because it must keep the edge's own direction.
    if (dir < 0) std::swap(a, b);
    const int64_t ax = 2 * int64_t{a.x}, ay = 2 * int64_t{a.y}, bx = 2 * int64_t{b.x}, by = 2 * int64_t{b.y};
    if (py < ay || py >= by) continue;
    // For the edge (0, 0) to (0, 10) and pixel (3, 2) this is 0 * 5 - 20 * 7 = -140: the edge
    // passes left of the centre and counts.
    const int64_t cross = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    if (cross <= 0) winding += dir;
  }
  return winding != 0;
}

std::vector<CIntPoint> RandomPolygon(std::mt19937& random, int size) {
  std::uniform_int_distribution<int> count(3, 12);
  // Points may repeat and edges may cross, so windings other than 0 and 1 turn up as well.
  std::uniform_int_distribution<int> coordinate(-4, size + 4);
  std::vector<CIntPoint> points(static_cast<size_t>(count(random)));
  for (CIntPoint& p : points) p = {coordinate(random), coordinate(random)};
  return points;
}

TEST(RegionScanTest, PolygonsMatchThePointInPolygonOracle) {
  constexpr int kSize = 24;
  for (uint32_t seed = 1; seed <= 400; ++seed) {
    // A new generator for each seed makes the polygon depend on that seed alone, so the seed in a
    // failure message is enough to rebuild it with the same standard library.
    std::mt19937 random(seed);
    const std::vector<CIntPoint> polygon = RandomPolygon(random, kSize);
    const CRegion region = CRegion::FromPolygon(polygon);
    // Vertices lie between -4 and 28, so the window from -6 to 29 also probes pixels outside the
    // polygon on all four sides.
    for (int y = -6; y < kSize + 6; ++y) {
      for (int x = -6; x < kSize + 6; ++x) {
        ASSERT_EQ(region.Contains(x, y), OracleInside(polygon, x, y)) << "seed " << seed << " at " << x << "," << y;
      }
    }
  }
}

TEST(RegionScanTest, RowLimitKeepsOnlyItsRowsOfAFarPolygon) {
  // The top edge is 4000000000 long, more than a 32-bit int holds. At row 12 the triangle spans
  // roughly -1000000000 to 1000000000, so column 0 is well inside.
  const std::vector<CIntPoint> huge = {{-2000000000, -2000000000}, {2000000000, -2000000000}, {0, 2000000000}};
  const CIntRect limit{0, 10, 8, 14};
  const CRegion region = CRegion::FromPolygon(huge, &limit);
  EXPECT_EQ(region.GetTop(), 10);
  EXPECT_EQ(region.GetBottom(), 14);
  EXPECT_TRUE(region.Contains(0, 12));
}

TEST(RegionScanTest, DegeneratePolygonsAreEmpty) {
  EXPECT_TRUE(CRegion::FromPolygon(std::vector<CIntPoint>{}).IsEmpty());
  EXPECT_TRUE(CRegion::FromPolygon(std::vector<CIntPoint>{{0, 0}, {5, 5}}).IsEmpty());
  EXPECT_TRUE(CRegion::FromPolygon(std::vector<CIntPoint>{{0, 0}, {5, 0}, {9, 0}}).IsEmpty());
}

TEST(RegionScanTest, WindingRuleFillsTheCentreOfAPentagram) {
  const std::vector<CIntPoint> star = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
  // At pixel (10, 10) the two upward edges pass on the left and the downward ones on the right,
  // which gives a winding of -2. An even-odd rule would leave a hole here.
  const CRegion region = CRegion::FromPolygon(star);
  EXPECT_TRUE(region.Contains(10, 10));
}

TEST(RegionShapeTest, RectanglesEllipsesAndRoundRects) {
  const CRegion rect = CRegion::FromRect({2, 3, 7, 9});
  EXPECT_EQ(rect.CountPixels(), 30);
  EXPECT_EQ(rect.GetBounds(), (CIntRect{2, 3, 7, 9}));
  EXPECT_TRUE(CRegion::FromRect({5, 5, 5, 9}).IsEmpty());

  const CRegion ellipse = CRegion::FromEllipse({0, 0, 20, 10});
  EXPECT_EQ(ellipse.GetBounds(), (CIntRect{0, 0, 20, 10}));
  EXPECT_FALSE(ellipse.Contains(0, 0));
  EXPECT_TRUE(ellipse.Contains(10, 5));
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 20; ++x) {
      // Symmetric in both axes, and every centre inside the ellipse is in.
      EXPECT_EQ(ellipse.Contains(x, y), ellipse.Contains(19 - x, y));
      EXPECT_EQ(ellipse.Contains(x, y), ellipse.Contains(x, 9 - y));
      // The sum equals ((2x - 19)^2 + 4 * (2y - 9)^2) / 400. Its numerator is odd, so it can't be
      // exactly 1, and rounding in the doubles can't tip a pixel over the limit.
      const double dx = (x + 0.5 - 10) / 10, dy = (y + 0.5 - 5) / 5;
      EXPECT_EQ(ellipse.Contains(x, y), dx * dx + dy * dy <= 1.0) << x << "," << y;
    }
  }
  const CRegion round = CRegion::FromRoundRect({0, 0, 40, 20}, 10, 10);
  EXPECT_FALSE(round.Contains(0, 0));
  EXPECT_TRUE(round.Contains(20, 0));
  EXPECT_TRUE(round.Contains(0, 10));
  EXPECT_EQ(CRegion::FromRoundRect({0, 0, 40, 20}, 0, 0), CRegion::FromRect({0, 0, 40, 20}));
}

TEST(RegionCombineTest, EveryOperationMatchesPixelLogic) {
  const CRegion a = CRegion::FromEllipse({0, 0, 30, 20});
  const CRegion b = CRegion::FromPolygon(std::vector<CIntPoint>{{10, -5}, {40, 10}, {10, 25}});
  struct Case {
    RegionCombine op;
    bool (*expect)(bool, bool);
  };
  const Case cases[] = {
      {RegionCombine::kOr, [](bool x, bool y) { return x || y; }},
      {RegionCombine::kAnd, [](bool x, bool y) { return x && y; }},
      {RegionCombine::kDiff, [](bool x, bool y) { return x && !y; }},
      {RegionCombine::kXor, [](bool x, bool y) { return x != y; }},
  };
  for (const Case& c : cases) {
    // Combine changes the region it is called on, so each operation starts from a fresh copy of a,
    // the left operand. That order matters for kDiff.
    CRegion result = a;
    result.Combine(b, c.op);
    for (int y = -8; y < 30; ++y) {
      for (int x = -2; x < 44; ++x) {
        ASSERT_EQ(result.Contains(x, y), c.expect(a.Contains(x, y), b.Contains(x, y)))
            << static_cast<int>(c.op) << " at " << x << "," << y;
      }
    }
  }
  CRegion none = a;
  none.Combine(a, RegionCombine::kDiff);
  EXPECT_TRUE(none.IsEmpty());
  EXPECT_EQ(none.GetBounds(), CIntRect{});
}

TEST(RegionTransformTest, ScalingAndOffsetting) {
  const CRegion rect = CRegion::FromRect({4, 6, 20, 10});
  // Each edge is multiplied by its axis's factor: 4, 6, 20, 10 become 2, 3, 10, 5. Scaled leaves
  // rect as it was, while Offset moves its own region.
  EXPECT_EQ(rect.Scaled(0.5, 0.5), CRegion::FromRect({2, 3, 10, 5}));
  EXPECT_EQ(rect.Scaled(2, 3), CRegion::FromRect({8, 18, 40, 30}));
  EXPECT_TRUE(rect.Scaled(0, 1).IsEmpty());
  CRegion moved = rect;
  moved.Offset(-4, 1);
  EXPECT_EQ(moved, CRegion::FromRect({0, 7, 16, 11}));
}

TEST(RegionTransformTest, FrameIsTheInsideBorderOfTheGivenWidth) {
  const CRegion rect = CRegion::FromRect({0, 0, 10, 8});
  const CRegion frame = rect.Frame(2, 1);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 10; ++x) {
      const bool border = x < 2 || x >= 8 || y < 1 || y >= 7;
      EXPECT_EQ(frame.Contains(x, y), border) << x << "," << y;
    }
  }
}

TEST(RegionShapeTest, StrokesCoverTheirLineWithRoundEnds) {
  const CRegion stroke = CRegion::FromStroke({5, 5}, {25, 5}, 4);
  // Width 4 reaches 2 to each side of y = 5. The centre of (3, 5) is about 1.58 from the end point
  // and is covered; that of (3, 3) is about 2.12 away and is not, though a square end would take
  // it.
  EXPECT_TRUE(stroke.Contains(15, 3));
  EXPECT_TRUE(stroke.Contains(15, 6));
  EXPECT_FALSE(stroke.Contains(15, 8));
  EXPECT_TRUE(stroke.Contains(3, 5));
  EXPECT_FALSE(stroke.Contains(3, 3));
  EXPECT_FALSE(CRegion::FromStroke({5, 5}, {5, 5}, 1).IsEmpty());
}

TEST(RegionPaintTest, FillStoresTheValueInsideThePictureOnly) {
  CImage32 picture;
  ASSERT_EQ(picture.CreateFilled(8, 6, 0), 0);
  // Columns -3 to -1 and the rows from 6 down fall outside the 8 by 6 picture, which leaves
  // columns 0 to 2 of rows 4 and 5.
  CRegion::FromRect({-3, 4, 3, 40}).Fill(picture, 0xAB);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) EXPECT_EQ(picture.GetPixel(x, y), (x < 3 && y >= 4) ? 0xABu : 0u);
  }
}

}  // namespace
}  // namespace kvq
