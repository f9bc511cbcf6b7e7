/*
 * Pins down the edge rules of the integer and floating-point rectangles: right and bottom are
 * exclusive, and a rectangle without positive width and height is empty. The two types differ when
 * an intersection fails, and the conversions between them round and saturate.
 */
#include "graphics/int_rect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kvq {
namespace {

TEST(IntRectTest, IntersectionOfOverlappingAndDisjointRects) {
  struct Case {
    CIntRect a, b;
    bool overlaps;
    CIntRect expected;
  };
  const Case cases[] = {
      {{0, 0, 10, 10}, {5, 5, 20, 20}, true, {5, 5, 10, 10}},
      {{0, 0, 10, 10}, {10, 0, 20, 10}, false, {}},  // touching edges
      {{0, 0, 10, 10}, {0, 10, 10, 20}, false, {}},
      {{0, 0, 10, 10}, {2, 2, 2, 8}, false, {}},     // empty operand inside the other
      {{5, 5, 0, 0}, {0, 0, 10, 10}, false, {}},     // inverted
      {{-5, -5, 3, 4}, {-10, 0, 100, 2}, true, {-5, 0, 3, 2}},
  };
  for (const Case& c : cases) {
    // The output starts with other values, so a failed intersection must reset it to the zero
    // rectangle, not leave it alone.
    CIntRect out{1, 2, 3, 4};
    EXPECT_EQ(IntersectIntRects(out, c.a, c.b), c.overlaps);
    EXPECT_EQ(out, c.expected);
  }
}

TEST(IntRectTest, IntersectionMayOverwriteItsOperand) {
  CIntRect a{0, 0, 10, 10};
  // The output is also the first operand, so an edge must not be overwritten while it is still
  // needed.
  EXPECT_TRUE(IntersectIntRects(a, a, CIntRect{4, -3, 30, 6}));
  EXPECT_EQ(a, (CIntRect{4, 0, 10, 6}));
}

TEST(IntRectTest, ContainsIsHalfOpenAndInflateCanShrink) {
  CIntRect r{0, 0, 10, 5};
  EXPECT_TRUE(r.Contains(0, 0));
  EXPECT_TRUE(r.Contains(9, 4));
  EXPECT_FALSE(r.Contains(10, 4));
  EXPECT_FALSE(r.Contains(9, 5));
  EXPECT_FALSE(r.Contains(-1, 0));
  r.Offset(3, -2);
  EXPECT_EQ(r, (CIntRect{3, -2, 13, 3}));
  r.Inflate(-5, 1);
  // Left 3 + 5 and right 13 - 5 meet at 8, so the width is 0 although the height grew to 7.
  EXPECT_EQ(r, (CIntRect{8, -3, 8, 4}));
  EXPECT_TRUE(r.IsEmpty());
}

TEST(DoubleRectTest, DisjointIntersectionLeavesInvertedRect) {
  CDoubleRect r{0, 0, 10, 10};
  EXPECT_FALSE(r.Intersect(CDoubleRect{20, 5, 30, 8}));
  // Unlike the integer version, this keeps the larger left (20) and the smaller right (10).
  EXPECT_EQ(r, (CDoubleRect{20, 5, 10, 8}));
  EXPECT_TRUE(r.IsEmpty());
  r = CDoubleRect{0, 0, 10, 10};
  EXPECT_TRUE(r.Intersect(CDoubleRect{2.5, -1, 30, 8}));
  EXPECT_EQ(r, (CDoubleRect{2.5, 0, 10, 8}));
}

TEST(DoubleRectTest, NanEdgeMakesRectEmpty) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Comparisons with NaN are false, so a test for left >= right alone would call this rectangle
  // filled.
  EXPECT_TRUE((CDoubleRect{0, 0, nan, 1}).IsEmpty());
  EXPECT_TRUE((CDoubleRect{nan, 0, 1, 1}).IsEmpty());
  EXPECT_FALSE((CDoubleRect{0, 0, 0.5, 0.5}).IsEmpty());
}

TEST(DoubleRectTest, OutwardRoundingAndSaturation) {
  EXPECT_EQ((CDoubleRect{-0.5, 1.2, 3.0, 3.01}).ToIntRectOutward(), (CIntRect{-1, 1, 3, 4}));
  EXPECT_EQ((CDoubleRect{-0.5, 1.2, 3.0, 3.01}).ToIntRect(), (CIntRect{-1, 1, 3, 3}));
  // Converting such doubles to int directly is undefined; here they saturate, and NaN becomes 0.
  const CIntRect huge = CDoubleRect{-1e300, std::nan(""), 1e300, 5}.ToIntRectOutward();
  EXPECT_EQ(huge, (CIntRect{INT32_MIN, 0, INT32_MAX, 5}));
  CDoubleRect r{1, 2, 3, 4};
  r.Offset(0.5, -2);
  EXPECT_EQ(r, (CDoubleRect{1.5, 0, 3.5, 2}));
  r.Clear();
  EXPECT_EQ(r, CDoubleRect{});
}

}  // namespace
}  // namespace kvq
