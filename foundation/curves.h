#pragma once

#include "foundation/point.h"

namespace kvq {

// Cubic curves for t in [0, 1]. Hermite takes the end points P0, P1 with
// their tangents T0, T1; Bezier and the uniform B-spline take four control
// points in order.
CDoublePoint HermitePoint(CIntPoint p0, CIntPoint t0, CIntPoint p1, CIntPoint t1, double t);
CDoublePoint BezierPoint(CIntPoint p0, CIntPoint p1, CIntPoint p2, CIntPoint p3, double t);
CDoublePoint BSplinePoint(CIntPoint p0, CIntPoint p1, CIntPoint p2, CIntPoint p3, double t);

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
