/*
 * Gives outline generators their parameters and random draws, and collects the region they build
 * on a canvas of twice the node's size. A generator sets or combines the outline first and adds
 * its tail afterwards, since a tail is merged into an existing region and is dropped when there is
 * none. Tail positions are worked out in node coordinates and doubled only when the figure is
 * added. The shape and the generator are held by reference and must outlive the object.
 */
#include "text/balloon_outline.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "foundation/angles.h"
#include "foundation/error_box.h"
#include "foundation/mersenne_twister.h"
#include "platform/system_info.h"
#include "script/values/command_value.h"

namespace kvq {

namespace {

constexpr int kBalloonOutlineFile = 20012;
constexpr int kLineTailKind = 440;

int32_t Trunc(double v) {
  return TruncToInt(v);
}

}  // namespace

CBalloonOutline::CBalloonOutline(const CCommandValue& shape, CMersenneTwister& random,
                                 const BalloonOutlineSettings& settings)
    : m_shape(shape), m_random(random), m_settings(settings) {}

int32_t CBalloonOutline::GetTailDegrees() const {
  // The remainder keeps the sign of the angle, so 360 is added and reduced again: -30 becomes 330,
  // and 750 becomes 30.
  return ((m_settings.tailAngle % 360) + 360) % 360;
}

CIntRect CBalloonOutline::GetCanvas() const {
  return {0, 0, static_cast<int32_t>(2 * int64_t{m_settings.width}), static_cast<int32_t>(2 * int64_t{m_settings.height})};
}

int32_t CBalloonOutline::ReadInt(const char* name, int32_t fallback) const {
  // The by-value parameter doubles as the output, which GetParams overwrites when the name is
  // given.
  m_shape.GetParams({CParamRequest(name, fallback)});
  return fallback;
}

double CBalloonOutline::ReadFloat(const char* name, double fallback) const {
  float value = static_cast<float>(fallback);
  m_shape.GetParams({CParamRequest(name, value)});
  return GivenOrFallback(name, value, fallback);
}

double CBalloonOutline::ReadPercent(const char* name, double fallback) const {
  float value = static_cast<float>(fallback);
  m_shape.GetParams({CParamRequest(name, value, kParamPercent)});
  return GivenOrFallback(name, value, fallback);
}

// A NaN that a script computed answers the fallback: it would pass every clamp
// of the shapes and reach their integer casts.
double CBalloonOutline::GivenOrFallback(const char* name, float value, double fallback) const {
  // Returns the caller's double rather than its float copy, so a default such as 0.1 keeps its
  // full precision.
  return m_shape.FindParam(name) != nullptr && !std::isnan(value) ? value : fallback;
}

CVariant CBalloonOutline::ReadAny(const char* name, const char* fallback) const {
  CVariant value;
  value.SetString(fallback);
  m_shape.GetParams({CParamRequest(name, value)});
  return value;
}

int32_t CBalloonOutline::Draw() {
  return m_random.Next();
}

int32_t CBalloonOutline::DrawBelow(int32_t k) {
  return Draw() % k;
}

int32_t CBalloonOutline::DrawOrientation() {
  // With a tail no number is drawn, so the draws that follow start one place earlier in the
  // sequence.
  return m_settings.tail ? m_settings.tailAngle : DrawBelow(360);
}

void CBalloonOutline::SetOutlinePolygon(const CIntPoint* points, int count) {
  if (count <= 0) {
    m_outline.reset();
    return;
  }
  const CIntRect canvas = GetCanvas();
  m_outline = CRegion::FromPolygon(points, static_cast<size_t>(count), &canvas);
}

void CBalloonOutline::SetOutlinePolygonFromVector(const std::vector<CIntPoint>& points) {
  SetOutlinePolygon(points.data(), static_cast<int>(points.size()));
}

void CBalloonOutline::SetOutline(CRegion region) {
  m_outline = std::move(region);
}

void CBalloonOutline::CombineOutline(const CRegion& region, RegionCombine op) {
  // Starting from an empty region, a union gives just the new region.
  if (!m_outline) m_outline.emplace();
  m_outline->Combine(region, op);
}

CRegion CBalloonOutline::Polygon(const std::vector<CIntPoint>& points) const {
  const CIntRect canvas = GetCanvas();
  return CRegion::FromPolygon(points, &canvas);
}

double CBalloonOutline::TailRadians() const {
  return m_settings.tailAngle * kPi / 180.0;
}

// Stays 32 inside the ellipse's half axes, the length of the tail's tip. For 200 by 100 at 0
// degrees the anchor is (168, 50) and the tip lands on x = 200. The sine is subtracted because y
// grows downwards while 90 degrees means up.
CDoublePoint CBalloonOutline::EllipseAnchor() const {
  const double a = TailRadians();
  const double hw = m_settings.width / 2.0;
  const double hh = m_settings.height / 2.0;
  return {hw + std::cos(a) * (hw - 32), hh - std::sin(a) * (hh - 32)};
}

// A point (gx, gy) of a tail figure turned by the tail angle and placed at
// (x, y), in node coordinates.
CIntPoint CBalloonOutline::Place(double x, double y, double gx, double gy) const {
  const double a = TailRadians();
  return {Trunc(x + gx * std::cos(a) - gy * std::sin(a)), Trunc(y - gx * std::sin(a) - gy * std::cos(a))};
}

void CBalloonOutline::AddTailAt(double x, double y) {
  if (!m_settings.tail || !m_outline) return;
  std::vector<CIntPoint> triangle;
  for (const CDoublePoint corner : {CDoublePoint{-8, -8}, CDoublePoint{32, 0}, CDoublePoint{-8, 8}}) {
    const CIntPoint p = Place(x, y, corner.x, corner.y);
    // Clamping before doubling keeps the corners on the canvas; a tip past the node's edge is
    // flattened onto it.
    triangle.push_back({2 * std::clamp(p.x, 0, m_settings.width), 2 * std::clamp(p.y, 0, m_settings.height)});
  }
  m_outline->Combine(Polygon(triangle), RegionCombine::kOr);
}

// The anchor on a border point: moved inwards so that the tip, 32 further
// out, ends just beyond the margin.
void CBalloonOutline::AddAnchoredTail(double x, double y) {
  const double a = TailRadians();
  // With the usual margin of 18 the inset is 14: a border point at w - 18 puts the anchor at w -
  // 32 and the tip at w.
  const double inset = 32 - m_settings.tailMargin;
  AddTailAt(x - inset * std::cos(a), y + inset * std::sin(a));
}

void CBalloonOutline::AddShapeTail(int kind) {
  if (!m_settings.tail) return;
  if (kind == 1) {
    const CDoublePoint anchor = EllipseAnchor();
    AddTailAt(anchor.x, anchor.y);
    return;
  }
  if (kind != 2) RaiseFatalInternalError(kBalloonOutlineFile, kLineTailKind);
  const int64_t w = m_settings.width;
  const int64_t h = m_settings.height;
  const int64_t e = m_settings.tailMargin;
  const int64_t l = h - 2 * e;
  // Each quarter turn centred on an axis runs linearly along one side of the margin rectangle. For
  // 200 by 100 and a margin of 18, 0 degrees gives y = 82 - 45 * 64 / 90 = 50, the middle of the
  // right side, and 90 degrees gives (100, 18). The right side needs two branches because its
  // quarter spans the jump from 359 to 0.
  const int64_t d = GetTailDegrees();
  int64_t x = w - e;
  int64_t y = 0;
  if (d < 45) {
    y = h - e - (d + 45) * l / 90;
  } else if (d < 135) {
    y = e;
    x = w + (d - 45) * (w - 2 * e) / -90 - e;
  } else if (d < 225) {
    x = e;
    y = e + (d - 135) * l / 90;
  } else if (d < 315) {
    y = h - e;
    x = e + (d - 225) * (w - 2 * e) / 90;
  } else {
    y = h - e - (d - 315) * l / 90;
  }
  AddAnchoredTail(static_cast<double>(x), static_cast<double>(y));
}

// Maps the angle to a side as kind 2 of AddShapeTail does, but on the rectangle itself with no
// margin taken off.
void CBalloonOutline::AddRectTail(const CIntRect& rect) {
  if (!m_settings.tail) return;
  const int64_t left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
  const int64_t d = GetTailDegrees();
  int64_t x = right;
  int64_t y = 0;
  if (d < 45) {
    y = bottom + (bottom - top) * (d + 45) / -90;
  } else if (d < 135) {
    y = top;
    x = right + (right - left) * (d - 45) / -90;
  } else if (d < 225) {
    x = left;
    y = top + (bottom - top) * (d - 135) / 90;
  } else if (d < 315) {
    y = bottom;
    x = left + (right - left) * (d - 225) / 90;
  } else {
    y = bottom + (bottom - top) * (d - 315) / -90;
  }
  // Halved from canvas to node coordinates, which AddAnchoredTail expects.
  AddAnchoredTail(static_cast<double>(x) * 0.5, static_cast<double>(y) * 0.5);
}

void CBalloonOutline::AddNearestVertexTail(const std::vector<CIntPoint>& points, double cx, double cy, double w,
                                           double h) {
  if (!m_settings.tail || points.empty()) return;
  int32_t degrees = GetTailDegrees();
  // Brings the angle into the range of atan2, so 270 becomes -90.
  if (degrees > 180) degrees -= 360;
  const double a = degrees * kPi / 180.0;
  const double aspect = h != 0 ? w / h : 1.0;
  double best = 2 * kPi;
  const CIntPoint* nearest = &points.front();
  for (const CIntPoint& p : points) {
    // Scaling y by w / h turns the ellipse of the box into a circle, so that flat balloons compare
    // directions evenly; the minus sign turns y upwards.
    const double difference = std::fabs(a - std::atan2(-aspect * (p.y - cy), p.x - cx));
    // On a tie the earlier point stays.
    if (difference < best) {
      best = difference;
      nearest = &p;
    }
  }
  AddAnchoredTail(nearest->x * 0.5, nearest->y * 0.5);
}

// Cutting the edges lets the tail sit along a long side and not just at a corner.
void CBalloonOutline::AddPolygonTail(const CIntPoint* points, int count, int steps, double cx, double cy, double w,
                                     double h) {
  if (!m_settings.tail || count <= 0 || steps <= 0) return;
  std::vector<CIntPoint> cut;
  ReserveOutlinePoints(cut, int64_t{count} * steps);
  for (int i = 0; i < count; ++i) {
    const CIntPoint a = points[i];
    // The remainder joins the last corner to the first and closes the polygon.
    const CIntPoint b = points[(i + 1) % count];
    for (int j = 0; j < steps; ++j) {
      // An edge's end is left to the next edge, which starts there. From 0 to 10 in 4 steps the
      // points are 0, 2, 5 and 7.
      cut.push_back({static_cast<int32_t>(a.x + int64_t{b.x - a.x} * j / steps),
                     static_cast<int32_t>(a.y + int64_t{b.y - a.y} * j / steps)});
    }
  }
  AddNearestVertexTail(cut, cx, cy, w, h);
}

void CBalloonOutline::AddThoughtBubbles(double x, double y) {
  if (!m_settings.tail || !m_outline) return;
  const int32_t d = GetTailDegrees();
  // Chooses the side so that the row bends towards the horizontal: at 45 degrees the outer bubbles
  // shift right and down.
  const double side = (d < 90 || (d >= 180 && d < 270)) ? -1.0 : 1.0;
  struct Bubble {
    double gx, gy;
    int32_t radius;
  };
  for (const Bubble& bubble : {Bubble{21, 5 * side, 6}, Bubble{14, 2 * side, 8}, Bubble{2, 0, 16}}) {
    const CIntPoint p = Place(x, y, bubble.gx, bubble.gy);
    // The radius is in canvas pixels and is not doubled like the centre, so 16 is 8 pixels on the
    // node.
    const int32_t r = bubble.radius;
    m_outline->Combine(CRegion::FromEllipse({2 * p.x - r, 2 * p.y - r, 2 * p.x + r, 2 * p.y + r}),
                       RegionCombine::kOr);
  }
}

void CBalloonOutline::AddThoughtTail(int kind) {
  if (!m_settings.tail || kind != 1) return;
  const CDoublePoint anchor = EllipseAnchor();
  AddThoughtBubbles(anchor.x, anchor.y);
}

void ReserveOutlinePoints(std::vector<CIntPoint>& points, int64_t count) {
  CMemoryStatus status;
  const bool known = GetMemoryStatus(status);
  // When the memory query fails, the size check is skipped and reserve itself has to fail. A
  // negative count is refused either way, as the cast would make it huge.
  if (count < 0 || (known && static_cast<uint64_t>(count) > status.availablePhysical / sizeof(CIntPoint))) {
    throw std::bad_alloc();
  }
  points.reserve(static_cast<size_t>(count));
}

}  // namespace kvq
