/*
 * Evaluates cubic curves and their derivatives as weighted sums of four integer points, and tests
 * points against a rectangle or the ellipse inscribed in it. A curve function turns t into four
 * weights and passes them with its points to WeighPoints. Hermite and Bezier positions take theirs
 * from HermiteWeights and BezierWeights, which callers can also use directly; the B-spline and the
 * tangents work theirs out in place. No state is kept, and t is used as given, without clamping.
 */
#include "foundation/curves.h"

#include <cmath>

namespace kvq {
namespace {

CDoublePoint Weigh(CIntPoint a, CIntPoint b, CIntPoint c, CIntPoint d,
                   double w0, double w1, double w2, double w3) {
  return WeighPoints(a, b, c, d, CurveWeights{w0, w1, w2, w3});
}

}  // namespace

CurveWeights HermiteWeights(double t) {
  const double t2 = t * t, t3 = t2 * t;
  return {2 * t3 - 3 * t2 + 1, t3 - 2 * t2 + t, 3 * t2 - 2 * t3, t3 - t2};
}

CurveWeights BezierWeights(double t) {
  const double u = 1 - t;
  return {u * u * u, 3 * t * u * u, 3 * t * t * u, t * t * t};
}

CDoublePoint HermitePoint(CIntPoint p0, CIntPoint t0, CIntPoint p1, CIntPoint t1, double t) {
  return WeighPoints(p0, t0, p1, t1, HermiteWeights(t));
}

CDoublePoint BezierPoint(CIntPoint p0, CIntPoint p1, CIntPoint p2, CIntPoint p3, double t) {
  return WeighPoints(p0, p1, p2, p3, BezierWeights(t));
}

// At t = 0 the weights are 1/6, 4/6, 1/6 and 0, so the curve is drawn towards p1 but need not pass
// through it.
CDoublePoint BSplinePoint(CIntPoint p0, CIntPoint p1, CIntPoint p2, CIntPoint p3, double t) {
  const double u = 1 - t, t2 = t * t, t3 = t2 * t;
  return Weigh(p0, p1, p2, p3, u * u * u / 6, (3 * t3 - 6 * t2 + 4) / 6,
               (-3 * t3 + 3 * t2 + 3 * t + 1) / 6, t3 / 6);
}

CDoublePoint HermiteTangent(CIntPoint p0, CIntPoint t0, CIntPoint p1, CIntPoint t1, double t) {
  const double t2 = t * t;
  return Weigh(p0, t0, p1, t1, 6 * t2 - 6 * t, 3 * t2 - 4 * t + 1, 6 * t - 6 * t2, 3 * t2 - 2 * t);
}

// The four weights sum to 0, so shifting all the points together leaves the tangent unchanged; at
// t = 0 it is 3 (p1 - p0).
CDoublePoint BezierTangent(CIntPoint p0, CIntPoint p1, CIntPoint p2, CIntPoint p3, double t) {
  const double t2 = t * t;
  return Weigh(p0, p1, p2, p3, -3 * t2 + 6 * t - 3, 9 * t2 - 12 * t + 3, 6 * t - 9 * t2, 3 * t2);
}

CDoublePoint BSplineTangent(CIntPoint p0, CIntPoint p1, CIntPoint p2, CIntPoint p3, double t) {
  const double t2 = t * t;
  return Weigh(p0, p1, p2, p3, (-3 * t2 + 6 * t - 3) / 6, (9 * t2 - 12 * t) / 6,
               (-9 * t2 + 6 * t + 3) / 6, 3 * t2 / 6);
}

bool RectContainsPoint(double left, double top, double right, double bottom, double x, double y) {
  return left <= x && x < right && top <= y && y < bottom;
}

bool EllipseContainsPoint(double left, double top, double right, double bottom, double x, double y) {
  if (!RectContainsPoint(left, top, right, bottom, x, y)) return false;
  const double a = (right - left) / 2;
  const double b = (bottom - top) / 2;
  constexpr double kTiny = 0x1p-52;
  // An empty or inverted rectangle has already failed the test above; this turns away tiny half
  // sizes before b divides.
  if (a < kTiny || b < kTiny) return false;
  const double cx = left + a;
  const double cy = top + b;
  // Scaling y by a / b turns the ellipse into a circle of radius a. In the rectangle 0, 0, 8, 4
  // the point (4, 3) has a scaled distance of 1 * 4 / 2 = 2, within 4.
  return std::hypot(x - cx, (y - cy) * a / b) <= a;
}

}  // namespace kvq
