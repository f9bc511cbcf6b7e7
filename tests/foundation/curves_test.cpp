/*
 * Checks the cubic curve functions and the point-in-shape tests against values worked out by hand.
 * A table pairs each curve's point function with its tangent function, so the same loops cover
 * Hermite, Bezier and B-spline. End points are compared directly, and tangents are compared with a
 * numeric derivative of the point function.
 */
#include "foundation/curves.h"

#include <gtest/gtest.h>

namespace kvq {
namespace {

using PointFn = CDoublePoint (*)(CIntPoint, CIntPoint, CIntPoint, CIntPoint, double);

const CIntPoint kA{10, -20}, kB{40, 60}, kC{-30, 90}, kD{100, 5};

struct CurveCase {
  const char* name;
  PointFn point;
  PointFn tangent;
  CDoublePoint atZero;
  CDoublePoint atOne;
};

// The end values show how the four arguments are read. Hermite runs from the first to the third,
// with the second and fourth as end tangents; Bezier runs from the first to the fourth; the
// B-spline in general passes through none of them.
const CurveCase kCurves[] = {
    {"Hermite", HermitePoint, HermiteTangent, {10, -20}, {-30, 90}},
    {"Bezier", BezierPoint, BezierTangent, {10, -20}, {100, 5}},
    // (P0 + 4 P1 + P2) / 6 and (P1 + 4 P2 + P3) / 6.
    {"BSpline", BSplinePoint, BSplineTangent, {140.0 / 6, 310.0 / 6}, {20.0 / 6, 425.0 / 6}},
};

TEST(CurvesTest, EndPoints) {
  for (const CurveCase& c : kCurves) {
    const CDoublePoint p0 = c.point(kA, kB, kC, kD, 0);
    const CDoublePoint p1 = c.point(kA, kB, kC, kD, 1);
    EXPECT_NEAR(p0.x, c.atZero.x, 1e-12) << c.name;
    EXPECT_NEAR(p0.y, c.atZero.y, 1e-12) << c.name;
    EXPECT_NEAR(p1.x, c.atOne.x, 1e-12) << c.name;
    EXPECT_NEAR(p1.y, c.atOne.y, 1e-12) << c.name;
  }
}

// Each tangent is the derivative of its point function: compare with a
// central difference at a few interior parameters.
TEST(CurvesTest, TangentsAreDerivativesOfPoints) {
  // The step is small enough for the difference quotient to match the slope of a cubic, yet large
  // enough for rounding errors to stay well below the tolerance of 1e-5.
  constexpr double h = 1e-6;
  for (const CurveCase& c : kCurves) {
    for (double t : {0.1, 0.37, 0.5, 0.82}) {
      const CDoublePoint before = c.point(kA, kB, kC, kD, t - h);
      const CDoublePoint after = c.point(kA, kB, kC, kD, t + h);
      const CDoublePoint d = c.tangent(kA, kB, kC, kD, t);
      EXPECT_NEAR(d.x, (after.x - before.x) / (2 * h), 1e-5) << c.name << " t=" << t;
      EXPECT_NEAR(d.y, (after.y - before.y) / (2 * h), 1e-5) << c.name << " t=" << t;
    }
  }
}

TEST(CurvesTest, HermiteEndTangentsAndBezierMidpoint) {
  const CDoublePoint start = HermiteTangent(kA, kB, kC, kD, 0);
  const CDoublePoint end = HermiteTangent(kA, kB, kC, kD, 1);
  EXPECT_EQ(start.x, kB.x);
  EXPECT_EQ(start.y, kB.y);
  EXPECT_EQ(end.x, kD.x);
  EXPECT_EQ(end.y, kD.y);
  const CDoublePoint mid = BezierPoint(kA, kB, kC, kD, 0.5);
  // At t = 0.5 the Bezier weights are 1, 3, 3 and 1 over 8, which gives x = 140 / 8 = 17.5 and y =
  // 435 / 8 = 54.375.
  EXPECT_DOUBLE_EQ(mid.x, (10 + 3 * 40 + 3 * -30 + 100) / 8.0);
  EXPECT_DOUBLE_EQ(mid.y, (-20 + 3 * 60 + 3 * 90 + 5) / 8.0);
}

struct DoubleRect {
  double left, top, right, bottom;
};

// Left and top edges belong to the rectangle, right and bottom edges do not, so neighbouring
// rectangles do not both claim a shared edge.
TEST(PointTestsTest, RectangleIsHalfOpen) {
  const DoubleRect r{0, 0, 10, 20};
  struct Case {
    double x, y;
    bool inside;
  } const cases[] = {
      {0, 0, true},    {9.99, 19.99, true}, {10, 5, false}, {5, 20, false},
      {-0.01, 5, false}, {5, -0.01, false}, {5, 5, true},
  };
  for (const Case& c : cases) EXPECT_EQ(RectContainsPoint(r, c.x, c.y), c.inside) << c.x << "," << c.y;
}

// A point is inside when (dx/a)² + (dy/b)² is at most 1 and the rectangle contains it. For (17, 8)
// the sum is 0.49 + 0.36 = 0.85, for (2, 1) it is 0.64 + 0.64 = 1.28. Both (0, 5) and (20, 5) give
// exactly 1, but the latter lies on the excluded right edge.
TEST(PointTestsTest, Ellipse) {
  const DoubleRect r{0, 0, 20, 10};  // a = 10, b = 5, centre (10, 5)
  struct Case {
    double x, y;
    bool inside;
  } const cases[] = {
      {10, 5, true},  {0, 5, true},  {19.9, 5, true}, {10, 0, true},  // on the axes
      {1, 1, false},  {2, 1, false}, {17, 8, true},   {18, 9, false},
      {20, 5, false},  // right edge is outside the rectangle
  };
  for (const Case& c : cases) EXPECT_EQ(EllipseContainsPoint(r, c.x, c.y), c.inside) << c.x << "," << c.y;

  const DoubleRect flat{5, 0, 5, 10};
  EXPECT_FALSE(EllipseContainsPoint(flat, 5, 5));
  // The half width of 5e-301 becomes zero when squared in a double, so the degenerate case has to
  // be caught even though the width itself is not zero.
  const DoubleRect sliver{0, 0, 1e-300, 10};
  EXPECT_FALSE(EllipseContainsPoint(sliver, 0, 5));
}

}  // namespace
}  // namespace kvq
