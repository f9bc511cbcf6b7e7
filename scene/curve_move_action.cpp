/*
 * Moves a node along a chain of cubic segments. The constructor fixes the stored values and the
 * segment count, Start takes the base point, and Update turns the tween's progress into a
 * position. PointAt serves both forms: the timed one calls it in each update that has a segment,
 * while the uniform one calls it only in Start, to sample the curve into a polyline that its
 * updates then walk by length.
 */
#include "scene/curve_move_action.h"

#include <algorithm>
#include <cmath>

#include "foundation/curves.h"
#include "scene/node_base.h"

namespace kvq {
namespace {

// The stored control values: the B-spline repeats its first point twice in
// front and its last three times at the end, so that it starts and ends on them.
std::vector<CIntPoint> StoredValues(CurveShape shape, const std::vector<CIntPoint>& points) {
  if (shape != CurveShape::kBSpline || points.empty()) return points;
  // For n points this gives n + 5 values: A, B, C become A, A, A, B, C, C, C, C, so the first four
  // values weigh A alone at u = 0 and the last four are all C.
  std::vector<CIntPoint> values;
  values.reserve(points.size() + 5);
  values.insert(values.end(), 2, points.front());
  values.insert(values.end(), points.begin(), points.end());
  values.insert(values.end(), 3, points.back());
  return values;
}

// Segments the given points make; 0 when they make none.
int SegmentCount(CurveShape shape, size_t count) {
  // Takes the number of points given, not of values stored. Neighbouring segments share their
  // joint: 7 Bezier points make (7 - 1) / 3 = 2 segments and 6 Hermite values make (6 - 2) / 2 =
  // 2. Left-over points that fill no segment are ignored.
  const int64_t n = static_cast<int64_t>(count);
  switch (shape) {
    case CurveShape::kBezier: return n >= 4 ? static_cast<int>((n - 1) / 3) : 0;
    case CurveShape::kHermite: return n >= 4 ? static_cast<int>((n - 2) / 2) : 0;
    case CurveShape::kBSpline: return n >= 1 ? static_cast<int>(n + 1) : 0;
  }
  return 0;
}

}  // namespace

CCurveMoveActionBase::CCurveMoveActionBase(CurveShape shape, uint32_t duration, const std::vector<CIntPoint>& points,
                                           bool relative, EasingFunction easing)
    : CTweenAction(duration, easing, 1),
      m_shape(shape),
      m_values(StoredValues(shape, points)),
      m_relative(relative),
      m_segments(SegmentCount(shape, points.size())) {}

void CCurveMoveActionBase::TakeBase(CNodeBase& node) {
  const CDoublePoint base = m_relative ? node.GetPosition() : CDoublePoint{};
  m_baseX = base.x;
  m_baseY = base.y;
}

// Callers check HasSegment first: without a segment the clamp range or the value indexes would be
// invalid. For two Bezier segments t = 0.75 gives s = 1.5, so e = 1, u = 0.5 and the values 3 to
// 6.
CDoublePoint CCurveMoveActionBase::PointAt(double t, CDoublePoint* tangent) const {
  const double s = t * m_segments;
  // Bezier and Hermite reach their end at u = 1 of the last segment; the
  // B-spline's extra segment lies on its last point. Clamped, so that no
  // curve parameter outside 0..1 reads past the values.
  const int last = m_shape == CurveShape::kBSpline ? m_segments : m_segments - 1;
  const int e = static_cast<int>(std::clamp(std::floor(s), 0.0, static_cast<double>(last)));
  const double u = s - e;
  size_t first = 0;
  switch (m_shape) {
    case CurveShape::kBezier: first = 3 * static_cast<size_t>(e); break;
    case CurveShape::kHermite: first = 2 * static_cast<size_t>(e); break;
    case CurveShape::kBSpline: first = static_cast<size_t>(e); break;
  }
  const CIntPoint& a = m_values[first];
  const CIntPoint& b = m_values[first + 1];
  const CIntPoint& c = m_values[first + 2];
  const CIntPoint& d = m_values[first + 3];
  CDoublePoint point;
  switch (m_shape) {
    case CurveShape::kBezier:
      point = BezierPoint(a, b, c, d, u);
      if (tangent) *tangent = BezierTangent(a, b, c, d, u);
      break;
    case CurveShape::kHermite:
      point = HermitePoint(a, b, c, d, u);
      if (tangent) *tangent = HermiteTangent(a, b, c, d, u);
      break;
    case CurveShape::kBSpline:
      point = BSplinePoint(a, b, c, d, u);
      if (tangent) *tangent = BSplineTangent(a, b, c, d, u);
      break;
  }
  return {point.x + m_baseX, point.y + m_baseY};
}

bool CTimedCurveMoveAction::Start(CNodeBase& node) {
  TakeBase(node);
  return true;
}

void CTimedCurveMoveAction::Update(CNodeBase& node, uint32_t ms) {
  // Advanced before the segment check, so that time passes even when there is no curve to follow.
  Tween().Advance(ms);
  if (!HasSegment()) return;
  CDoublePoint tangent;
  const CDoublePoint at = PointAt(Tween().GetProgress(), &tangent);
  node.SetPosition(at.x, at.y);
  SetPathDirectionFrom(node, tangent.x, tangent.y);
}

bool CUniformCurveMoveAction::Start(CNodeBase& node) {
  // The base must be read before the sampling below, which moves the node itself and would
  // otherwise shift a relative curve.
  TakeBase(node);
  m_totalLength = 0.0;
  m_walkedLength = 0.0;
  m_current = 0;
  m_polyline.clear();
  if (!HasSegment()) return true;
  m_polyline.reserve(kSampleCount);
  for (int k = 0; k < kSampleCount; ++k) {
    const CDoublePoint sample = PointAt(k * 0.001, nullptr);
    node.SetPosition(sample.x, sample.y);
    if (k > 0) m_totalLength += std::hypot(sample.x - m_polyline.back().x, sample.y - m_polyline.back().y);
    m_polyline.push_back(sample);
  }
  return true;
}

void CUniformCurveMoveAction::Update(CNodeBase& node, uint32_t ms) {
  Tween().Advance(ms);
  if (m_polyline.empty()) return;
  // The goal is a length along the polyline, which evens out the speed that the curve parameter
  // alone would vary. With two steps of length 2 and progress 0.5 the goal is 2: the first step is
  // passed, the second is not, and the node sits on sample 1.
  const double goal = Tween().GetProgress() * m_totalLength;
  // m_current only moves forward, so a goal that shrinks leaves the node on its sample.
  while (m_current + 1 < m_polyline.size()) {
    const CDoublePoint& here = m_polyline[m_current];
    const CDoublePoint& next = m_polyline[m_current + 1];
    const double step = std::hypot(next.x - here.x, next.y - here.y);
    if (goal < m_walkedLength + step) break;
    ++m_current;
    m_walkedLength += step;
  }
  node.SetPosition(m_polyline[m_current].x, m_polyline[m_current].y);
}

}  // namespace kvq
