/*
 * Turns a few anchor and control points into dense point lists that become the outline's polygon.
 * The box shapes sample closed chains of curves and hand the points to SetCurveWithTail, which
 * also places the tail. The stars and the punch shape work in canvas coordinates starting at 0,
 * read a vertex count, take draws in loop order and set the polygon without a tail.
 */
#include <cmath>
#include <vector>

#include "foundation/angles.h"
#include "foundation/curves.h"
#include "foundation/shift_jis.h"
#include "text/balloon_outline_generators.h"

// Outlines sampled along Bezier and B-spline curves, and the stars that
// fill the whole canvas.
namespace kvq {

namespace {


// Curve samples are rounded, whereas anchors, controls and star points go through Truncated.
// Exchanging the two can move points by a pixel.
CIntPoint Rounded(CDoublePoint p) {
  return {RoundToInt(p.x), RoundToInt(p.y)};
}

CIntPoint Truncated(double x, double y) {
  return {TruncToInt(x), TruncToInt(y)};
}

// The side midpoints of the box, counter-clockwise from the right: R, T, L, B.
struct SideAnchors {
  // The centre and half sizes stay fractional, so an odd size keeps its half pixel until a point
  // is truncated.
  double cx, cy, rx, ry;
  CIntPoint r, t, l, b;
};

// With x = 10 and w = 101, cx is 60.5 and rx is 50.5, so r.x is 111, l.x is 10 and t.x is
// truncated to 60.
SideAnchors AnchorsOf(int32_t x, int32_t y, int32_t w, int32_t h) {
  SideAnchors a{x + 0.5 * w, y + 0.5 * h, 0.5 * w, 0.5 * h, {}, {}, {}, {}};
  a.r = Truncated(a.cx + a.rx, a.cy);
  a.t = Truncated(a.cx, a.cy - a.ry);
  a.l = Truncated(a.cx - a.rx, a.cy);
  a.b = Truncated(a.cx, a.cy + a.ry);
  return a;
}

// The tail is chosen among the same points that form the polygon, so both calls need the identical
// list. Centre and size come from the caller because a shape may use a narrower box than its own.
void SetCurveWithTail(CBalloonOutline& outline, const std::vector<CIntPoint>& points, double cx, double cy, double w,
                      double h) {
  outline.SetOutlinePolygonFromVector(points);
  outline.AddNearestVertexTail(points, cx, cy, w, h);
}

// Long and short points alternate; the first draw decides which are long.
template <class LongShare>
void MakeStar(CBalloonOutline& outline, double depth, int32_t scale, LongShare longShare) {
  const int32_t n = outline.ReadInt("vertex", 32);
  // Returning before the first draw leaves both the draw sequence and the existing outline
  // untouched, and keeps n from dividing by 0 below.
  if (n < 1) return;
  const double halfW = (outline.GetWidth() / 2) * static_cast<double>(scale);
  const double halfH = (outline.GetHeight() / 2) * static_cast<double>(scale);
  // Only the parity counts: an even value makes the points with even i long.
  const int32_t a = outline.DrawBelow(4);
  std::vector<CIntPoint> points;
  ReserveOutlinePoints(points, n);
  for (int32_t i = 0; i < n; ++i) {
    const double theta = 2 * kPi * i / n;
    // Short points take no draw. At a depth of 50 they lie at half the radius.
    const double c = (a + i) % 2 == 0 ? longShare(outline) : (100 - depth) * 0.01;
    // The added 1 puts the centre at halfW, halfH, so a share of at most 1 keeps the point within
    // 0 to twice the half size.
    points.push_back(Truncated((1 + c * std::cos(theta)) * halfW, (1 + c * std::sin(theta)) * halfH));
  }
  outline.SetOutlinePolygonFromVector(points);
}

}  // namespace

// Both controls of a quarter are the same box corner, which pulls the curve well outside an
// ellipse. In a 200 by 200 box at the origin the first quarter passes (187.5, 12.5) at t = 0.5,
// before rounding.
void MakeOutlineBale(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const SideAnchors a = AnchorsOf(x, y, w, h);
  const CIntPoint corners[4] = {{x + w, y}, {x, y}, {x, y + h}, {x + w, y + h}};
  const CIntPoint ends[5] = {a.r, a.t, a.l, a.b, a.r};
  std::vector<CIntPoint> points;
  for (int quarter = 0; quarter < 4; ++quarter) {
    // t steps by 0.01 in single precision while below 1: 101 samples.
    float t = 0.0f;
    // A hundred additions of 0.01f end just short of 1, which lets the last sample through. An
    // integer counter to 100 would drop it and change the point list that the tail is chosen from.
    do {
      points.push_back(Rounded(BezierPoint(ends[quarter], corners[quarter], corners[quarter], ends[quarter + 1], t)));
      t += 0.01f;
    } while (t < 1.0f);
  }
  SetCurveWithTail(outline, points, a.cx, a.cy, w, h);
}

void MakeOutlineBall(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const SideAnchors a = AnchorsOf(x, y, w, h);
  // The corner controls lie 3 percent of the width beyond the sides, 6 pixels for a width of 200.
  // The 64-bit product cannot overflow.
  const int32_t f = static_cast<int32_t>(int64_t{w} * 6 / 200);
  const CIntPoint tr = Truncated(a.cx + a.rx + f, a.cy - a.ry);
  const CIntPoint tl = Truncated(a.cx - a.rx - f, a.cy - a.ry);
  const CIntPoint bl = Truncated(a.cx - a.rx - f, a.cy + a.ry);
  const CIntPoint br = Truncated(a.cx + a.rx + f, a.cy + a.ry);
  const CIntPoint quarters[4][4] = {{a.r, a.r, tr, a.t}, {a.t, tl, a.l, a.l}, {a.l, a.l, bl, a.b}, {a.b, br, a.r, a.r}};
  std::vector<CIntPoint> points;
  for (const auto& q : quarters) {
    // Stops at t = 0.99, since t = 1 would repeat the first point of the next quarter.
    for (int i = 0; i < 100; ++i) points.push_back(Rounded(BezierPoint(q[0], q[1], q[2], q[3], i * 0.01)));
  }
  SetCurveWithTail(outline, points, a.cx, a.cy, w, h);
}

void MakeOutlineCocoon(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const double rx = (w - 8) / 2.0;
  const double ry = (h - 30) / 2.0;
  const double cx = x + 4 + rx;
  // The margin of 15 partly offsets the reach of 20, so the top control lies at y - 5.
  const double cy = y + 15 + ry;
  const int32_t l = TruncToInt(0.1 * rx);
  const int32_t m = TruncToInt(0.18 * ry);
  // Pointed at the top and the bottom, where the controls reach 20 beyond the box.
  const CIntPoint controls[12] = {
      Truncated(cx + rx - 3, cy),     Truncated(cx + rx, cy - m),      Truncated(cx + rx - l, cy - ry),
      Truncated(cx, cy - ry - 20),    Truncated(cx - rx + l, cy - ry), Truncated(cx - rx, cy - m),
      Truncated(cx - rx + 3, cy),     Truncated(cx - rx, cy + m),      Truncated(cx - rx + l, cy + ry),
      Truncated(cx, cy + ry + 20),    Truncated(cx + rx - l, cy + ry), Truncated(cx + rx, cy + m),
  };
  std::vector<CIntPoint> points;
  for (int k = 0; k < 12; ++k) {
    // Each span takes four consecutive controls, wrapping round at 12 so the curve closes. The
    // last t is 0.96, as the next span starts where this one would end.
    for (int i = 0; i <= 24; ++i) {
      points.push_back(Rounded(BSplinePoint(controls[k], controls[(k + 1) % 12], controls[(k + 2) % 12],
                                            controls[(k + 3) % 12], i * 0.04)));
    }
  }
  SetCurveWithTail(outline, points, cx, cy, w - 8, h);
}

void MakeOutlineStar(CBalloonOutline& outline, int32_t, int32_t, int32_t, int32_t, int32_t scale) {
  const double depth = outline.ReadFloat("depth", 50);
  MakeStar(outline, depth, scale, [depth](CBalloonOutline& o) {
    const int32_t d = TruncToInt(0.8 * depth);
    // At depth 50, d is 40 and divisible by 4, so f is 20 to 39 and the share 0.80 to 0.99. At
    // depth 52, d is 41, the extra 20 is missing and the share is 0.59 to 0.78.
    const int32_t f = o.DrawBelow(20) + (d % 4 == 0 ? 20 : 0);
    return (100 + TruncToInt(0.02 * depth * f) - d) * 0.01;
  });
}

void MakeOutlineFatStar(CBalloonOutline& outline, int32_t, int32_t, int32_t, int32_t, int32_t scale) {
  const double depth = outline.ReadFloat("depth", 30);
  MakeStar(outline, depth, scale, [depth](CBalloonOutline& o) {
    const int32_t f = o.DrawBelow(15);
    // At depth 30 the share runs from 0.85 to 0.99, against 0.70 for the short points.
    return (100 + TruncToInt(f * depth / 30) - TruncToInt(0.5 * depth)) * 0.01;
  });
}

void MakeOutlinePunch(CBalloonOutline& outline, int32_t, int32_t, int32_t, int32_t, int32_t scale) {
  const int32_t n = outline.ReadInt("vertex", 6);
  const double tension = static_cast<double>(outline.ReadInt("tension", 32)) * scale;
  if (n < 1) return;
  const double w = outline.GetWidth();
  const double h = outline.GetHeight();
  const double step = 2 * kPi / n;
  const double rotation = (outline.DrawBelow(201) - 100) * 0.01 * 2 * kPi;
  std::vector<CIntPoint> points;
  ReserveOutlinePoints(points, 16 * int64_t{n});
  std::vector<CIntPoint> anchors;
  std::vector<CIntPoint> controls;
  ReserveOutlinePoints(anchors, n);
  ReserveOutlinePoints(controls, n);
  for (int32_t i = 0; i < n; ++i) {
    // The jitter stays within a quarter step either way, so neighbouring anchors keep their order:
    // for n = 6 they are 30 to 90 degrees apart.
    const double jitter = (outline.DrawBelow(201) - 100) * 0.01 * step / 4;
    const double alpha = i * step + jitter + rotation;
    anchors.push_back(Truncated((std::cos(alpha) + 1) * w, (std::sin(alpha) + 1) * h));
    // The control shares its anchor's angle but lies nearer the centre by the tension, so the
    // sides bow inward between pointed anchors.
    controls.push_back(Truncated(w + std::cos(alpha) * (w - tension), h + std::sin(alpha) * (h - tension)));
  }
  for (int32_t i = 0; i < n; ++i) {
    // The wrap joins the last anchor to the first and closes the outline.
    const int32_t next = (i + 1) % n;
    for (int j = 0; j < 16; ++j) {
      points.push_back(Rounded(BezierPoint(anchors[i], controls[i], controls[next], anchors[next], j / 16.0)));
    }
  }
  outline.SetOutlinePolygonFromVector(points);
}

}  // namespace kvq
