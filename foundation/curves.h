#pragma once

#include "foundation/point.h"

namespace kvq {

// Cubic curves for t in [0, 1]. Hermite takes the end points P0, P1 with
// their tangents T0, T1; Bezier and the uniform B-spline take four control
// points in order.
CDoublePoint HermitePoint(CIntPoint p0, CIntPoint t0, CIntPoint p1, CIntPoint t1, double t);
CDoublePoint BezierPoint(CIntPoint p0, CIntPoint p1, CIntPoint p2, CIntPoint p3, double t);
CDoublePoint BSplinePoint(CIntPoint p0, CIntPoint p1, CIntPoint p2, CIntPoint p3, double t);

// The weights of the four points at t, in the order the curves take them,
// and the weighted sum w0 a + w1 b + w2 c + w3 d of any kind of point.
struct CurveWeights {
  double w0, w1, w2, w3;
};
CurveWeights HermiteWeights(double t);
CurveWeights BezierWeights(double t);

template <class Point>
CDoublePoint WeighPoints(const Point& a, const Point& b, const Point& c, const Point& d, const CurveWeights& w) {
  return {w.w0 * a.x + w.w1 * b.x + w.w2 * c.x + w.w3 * d.x, w.w0 * a.y + w.w1 * b.y + w.w2 * c.y + w.w3 * d.y};
}

// Derivatives of the same curves with respect to t.
CDoublePoint HermiteTangent(CIntPoint p0, CIntPoint t0, CIntPoint p1, CIntPoint t1, double t);
CDoublePoint BezierTangent(CIntPoint p0, CIntPoint p1, CIntPoint p2, CIntPoint p3, double t);
CDoublePoint BSplineTangent(CIntPoint p0, CIntPoint p1, CIntPoint p2, CIntPoint p3, double t);

// Point tests on a rectangle of doubles, left and top inclusive, right and
// bottom exclusive.
bool RectContainsPoint(double left, double top, double right, double bottom, double x, double y);
// The ellipse inscribed in the rectangle; false for a degenerate one.
bool EllipseContainsPoint(double left, double top, double right, double bottom, double x, double y);

// The same for any rectangle type with left, top, right and bottom members.
template <class Rect>
bool RectContainsPoint(const Rect& r, double x, double y) {
  return RectContainsPoint(r.left, r.top, r.right, r.bottom, x, y);
}
template <class Rect>
bool EllipseContainsPoint(const Rect& r, double x, double y) {
  return EllipseContainsPoint(r.left, r.top, r.right, r.bottom, x, y);
}

}  // namespace kvq
