/*
 * Draws dots, straight lines or curves through the positions of its child nodes, taken in child
 * order. UpdateTransform watches the children and invalidates the whole drawing when they change.
 * DrawSelf gathers the visible ones as target points through CollectPoints and passes them to the
 * routine for m_shape. There m_connect decides how they are grouped: one continuous run, a run
 * closed back to its start, or separate pieces.
 */
#include "scene/line_node.h"

#include <algorithm>

#include "foundation/shift_jis.h"
#include "graphics/blended_lines.h"
#include "graphics/draw_transform.h"
#include "scene/scene_rects.h"

namespace kvq {
namespace {

// Hermite curves can swing far beyond their points.
constexpr int32_t kHermiteReach = 32768;

}  // namespace

CLineNode::CLineNode(double x, double y, int z, int shape, int connect, bool fine, uint32_t color, int blend)
    : CSurfaceNodeBase(x, y, z, blend, false), m_shape(shape), m_connect(connect), m_fine(fine) {
  SetColor(color);
}

std::unique_ptr<CNodeBase> CLineNode::Clone() const { return std::make_unique<CLineNode>(*this); }

// Measured in the node's child coordinates, with one pixel of margin around each point: a child at
// (10, 20) adds 9, 19, 11, 21. Hidden children count as well, although they are not drawn. Bezier
// and B-spline curves stay within the hull of their control points, so only Hermite needs the
// fixed reach.
CIntRect CLineNode::GetDrawRect() const {
  if (m_shape == kLineHermite) return {-kHermiteReach, -kHermiteReach, kHermiteReach, kHermiteReach};
  CIntRect rect;
  for (const CNodeBase* child : GetChildren()) {
    const CDoublePoint at = child->GetPosition();
    const CIntRect around{static_cast<int32_t>(at.x - 1), static_cast<int32_t>(at.y - 1),
                          static_cast<int32_t>(at.x + 1), static_cast<int32_t>(at.y + 1)};
    RectUnion(rect, rect, around);
  }
  return rect;
}

// For the Hermite shape this is the fixed reach, 65536 by 65536, and not the extent of the points.
CIntSize CLineNode::GetSize() const {
  const CIntRect rect = GetDrawRect();
  return {rect.right - rect.left, rect.bottom - rect.top};
}

bool CLineNode::HasContent(const CDrawTransform& transform) const {
  return IsEffectivelyVisible() && CombineChildTransform(transform).IsVisible();
}

void CLineNode::AddOwnDirtyArea(const CDrawTransform& transform, const CIntRect* /*clip*/) {
  if (HasContent(transform)) AddDirtyRect(MapRectOutward(GetDrawRect(), GetChildTransform()));
}

void CLineNode::UpdateTransform(const CDrawTransform& transform) {
  CSurfaceNodeBase::UpdateTransform(transform);
  // A moved, added or removed point redraws the whole line.
  const size_t count = GetChildren().size();
  if (HasPendingChanges() || count != m_pointCount) Invalidate();
  m_pointCount = count;
}

std::vector<CDoublePoint> CLineNode::CollectPoints(const CDrawTransform& combined) const {
  std::vector<CDoublePoint> points;
  for (const CNodeBase* child : GetChildren()) {
    // A hidden child drops out of the sequence, so its neighbours become adjacent: with B hidden
    // in A, B, C, a linear shape joins A to C. For the curves this also shifts which points are
    // grouped together.
    if (!child->IsVisible()) continue;
    // Copied for each child, so that one child's transform does not carry over to the next.
    CDrawTransform placed = combined;
    placed.Combine(child->GetChildTransform());
    CDoublePoint point;
    placed.TransformPoint(point);
    points.push_back(point);
  }
  return points;
}

void CLineNode::DrawSelf(CImage32& target, const CDrawTransform& transform, const CIntRect* clip) {
  if (GetChildren().empty()) return;
  const CDrawTransform combined = CombineChildTransform(transform);
  // The opacity scales only the top byte and the fraction is cut off: alpha 255 at opacity 0.5
  // becomes 127. The lower 24 bits keep the colour.
  const uint32_t alpha = static_cast<uint32_t>((GetColor() >> 24) * combined.opacity);
  const uint32_t color = (alpha << 24) | (GetColor() & 0xFFFFFFu);
  const std::vector<CDoublePoint> points = CollectPoints(combined);
  // Every shape needs at least one shown point.
  if (points.empty()) return;
  switch (m_shape) {
    case kLinePoint:
      for (const CDoublePoint& p : points) {
        DrawPixelBlended(target, RoundToInt(p.x), RoundToInt(p.y), color, clip, static_cast<BlendMode>(GetBlend()));
      }
      return;
    case kLineLinear:
      return DrawLinear(target, points, color, clip);
    case kLineHermite:
      return DrawHermite(target, points, color, clip);
    case kLineBezier:
      return DrawBezier(target, points, color, clip);
    case kLineBSpline:
      return DrawBSpline(target, points, color, clip);
    default:
      return;
  }
}

void CLineNode::DrawLinear(CImage32& target, const std::vector<CDoublePoint>& p, uint32_t color,
                           const CIntRect* clip) const {
  const BlendMode blend = static_cast<BlendMode>(GetBlend());
  const size_t n = p.size();
  const auto line = [&](size_t a, size_t b) {
    DrawLineBlended(target, p[a].x, p[a].y, p[b].x, p[b].y, color, clip, blend, m_fine);
  };
  if (n < 2) return;
  // With five points, normal draws 0-1, 1-2, 2-3 and 3-4, and loop adds 4-0. Break draws 0-1 and
  // 2-3 and leaves the odd last point unused.
  const size_t step = m_connect == kConnectBreak ? 2 : 1;
  for (size_t i = 0; i + 1 < n; i += step) line(i, i + 1);
  if (m_connect == kConnectLoop) line(n - 1, 0);
}

void CLineNode::DrawHermite(CImage32& target, const std::vector<CDoublePoint>& p, uint32_t color,
                            const CIntRect* clip) const {
  const BlendMode blend = static_cast<BlendMode>(GetBlend());
  const size_t n = p.size();
  const auto curve = [&](size_t a, size_t b, size_t c, size_t d) {
    DrawHermiteCurveBlended(target, p[a], p[b], p[c], p[d], color, clip, blend, m_fine);
  };
  if (m_connect == kConnectBreak) {
    // Each curve has four points of its own; with nine points there are two curves and the last
    // point is left over.
    for (size_t i = 0; i < n / 4; ++i) curve(4 * i, 4 * i + 1, 4 * i + 2, 4 * i + 3);
    return;
  }
  // Points go in pairs, and neighbouring curves share a pair: six points give two curves, 0 1 2 3
  // and 2 3 4 5. The test for four also keeps the unsigned n - 2 from wrapping when n is 1.
  const size_t curves = n >= 4 ? (n - 2) / 2 : 0;
  if (m_connect == kConnectNormal || m_connect == kConnectLoop) {
    for (size_t i = 0; i < curves; ++i) curve(2 * i, 2 * i + 1, 2 * i + 2, 2 * i + 3);
  }
  // Closes the loop from the last pair used to the first: 4 5 0 1 for six points. Two points are
  // the least for which index 1 exists.
  if (m_connect == kConnectLoop && n >= 2) curve(2 * curves, 2 * curves + 1, 0, 1);
}

void CLineNode::DrawBezier(CImage32& target, const std::vector<CDoublePoint>& p, uint32_t color,
                           const CIntRect* clip) const {
  const BlendMode blend = static_cast<BlendMode>(GetBlend());
  const size_t n = p.size();
  const auto curve = [&](size_t a, size_t b, size_t c, size_t d) {
    DrawBezierCurveBlended(target, p[a], p[b], p[c], p[d], color, clip, blend, m_fine);
  };
  switch (m_connect) {
    case kConnectNormal:
      // Neighbouring curves share one end point, so each further curve takes three more: seven
      // points give 0 1 2 3 and 3 4 5 6. Points that do not complete a curve are not used.
      for (size_t i = 0; n >= 4 && i < (n - 1) / 3; ++i) curve(3 * i, 3 * i + 1, 3 * i + 2, 3 * i + 3);
      return;
    case kConnectLoop: {
      if (n <= 2) return;
      // All curves but the closing one, which returns to point 0. Six points give d = 1, hence 0 1
      // 2 3 and then 3 4 5 0; three points give only 0 1 2 0. A multiple of three uses every
      // point.
      const size_t d = n >= 6 ? (n - 3) / 3 : 0;
      for (size_t i = 0; i < d; ++i) curve(3 * i, 3 * i + 1, 3 * i + 2, 3 * i + 3);
      curve(3 * d, 3 * d + 1, 3 * d + 2, 0);
      return;
    }
    case kConnectBreak:
      for (size_t i = 0; i < n / 4; ++i) curve(4 * i, 4 * i + 1, 4 * i + 2, 4 * i + 3);
      return;
    default:
      return;
  }
}

void CLineNode::DrawBSplineSegment(CImage32& target, const std::vector<CDoublePoint>& p, int64_t j, int64_t first,
                                   int64_t last, uint32_t color, const CIntRect* clip) const {
  // Indices outside first..last repeat the end point instead of reading beyond the group. They are
  // signed because j - 2 goes below zero at the start.
  const auto at = [&](int64_t i) -> const CDoublePoint& { return p[static_cast<size_t>(std::clamp(i, first, last))]; };
  DrawBSplineCurveBlended(target, at(j - 2), at(j - 1), at(j), at(j + 1), color, clip,
                          static_cast<BlendMode>(GetBlend()), m_fine);
}

void CLineNode::DrawBSpline(CImage32& target, const std::vector<CDoublePoint>& p, uint32_t color,
                            const CIntRect* clip) const {
  const int64_t n = static_cast<int64_t>(p.size());
  switch (m_connect) {
    case kConnectNormal:
      // Running j from 0 to n repeats each end point three times, which makes a cubic B-spline
      // begin and end on it. Four points give 0 0 0 1 first and 2 3 3 3 last.
      for (int64_t j = 0; j <= n; ++j) DrawBSplineSegment(target, p, j, 0, n - 1, color, clip);
      return;
    case kConnectLoop:
      // One segment per point, with the indices wrapping round: four points start with 0 1 2 3 and
      // end with 3 0 1 2.
      for (int64_t i = 2; i <= n + 1; ++i) {
        DrawBSplineCurveBlended(target, p[(i - 2) % n], p[(i - 1) % n], p[i % n], p[(i + 1) % n], color, clip,
                                static_cast<BlendMode>(GetBlend()), m_fine);
      }
      return;
    case kConnectBreak:
      // Each group of up to four points is a curve of its own, clamped to its own ends. Unlike in
      // the Hermite and Bezier shapes, a shorter last group is drawn too: six points give the
      // groups 0..3 and 4..5.
      for (int64_t b = 0; b < n; b += 4) {
        const int64_t e = std::min(b + 3, n - 1);
        for (int64_t j = b; j <= e + 1; ++j) DrawBSplineSegment(target, p, j, b, e, color, clip);
      }
      return;
    default:
      return;
  }
}

}  // namespace kvq
