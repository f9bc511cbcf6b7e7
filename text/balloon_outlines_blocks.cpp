#include <vector>

#include "text/balloon_edge_walk.h"
#include "text/balloon_outline_generators.h"
#include "text/balloon_outline_points.h"
#include "text/balloon_ring_frame.h"

// Square battlements, zigzags and random steps, on the inscribed ellipse and
// along the edges of the box. Only the steps take draws.
namespace kvq {

namespace {

// The level of a stepped outline: it leaves the base on a draw of 0 below
// 20 and comes back on a draw of 0 below 2, so it mostly stays on the base.
class StepLevel {
 public:
  explicit StepLevel(CBalloonOutline& outline) : m_outline(outline) {}

  bool IsInner() const { return m_inner; }
  // One draw; whether the level switched.
  bool Step() {
    if (m_outline.DrawBelow(m_inner ? 2 : 20) != 0) return false;
    m_inner = !m_inner;
    return true;
  }
  void Reset() { m_inner = false; }

 private:
  CBalloonOutline& m_outline;
  bool m_inner = false;
};

// Stations first to last of an edge cut into n steps, each giving two points
// across it (4 in, then on the edge, or the reverse), the first pair starting in when asked.
void AppendBattlements(std::vector<CIntPoint>& points, const BalloonEdge& edge, int32_t first, int32_t last, int32_t n,
                       bool startIn) {
  bool in = startIn;
  for (int32_t k = first; k <= last; ++k) {
    points.push_back(edge.Station(k, n, in ? -4 : 0));
    in = !in;
    points.push_back(edge.Station(k, n, in ? -4 : 0));
  }
}

}  // namespace

void MakeOutlineBlockEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const RingFrame frame = RingFrame::Whole({x, y, w, h});
  const int32_t g = frame.d;
  const int32_t n = EvenBelow(g / 4);
  std::vector<CIntPoint> points;
  for (int32_t i = 0; i < n; ++i) {
    const double theta = RingFrame::Angle(i, n, 0);
    const bool outerFirst = i % 2 == 0;
    points.push_back(frame.At(theta, outerFirst ? g : g - 16));
    points.push_back(frame.At(theta, outerFirst ? g - 16 : g));
  }
  SetOutlineWithShapeTail(outline, points, 1);
}

void MakeOutlineJaggedCircle(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const RingFrame frame = RingFrame::Whole({x, y, w, h});
  SetOutlineWithShapeTail(
      outline, frame.Ring(EvenBelow(frame.d / 4), 0, [&](int32_t i) { return i % 2 == 0 ? frame.d : frame.d - 16; }),
      1);
}

void MakeOutlineStepEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const RingFrame frame = RingFrame::Whole({x, y, w, h});
  const int32_t d = frame.d;
  const int32_t n = EvenBelow(d / 4);
  StepLevel level(outline);
  std::vector<CIntPoint> points;
  for (int32_t i = 0; i < n; ++i) {
    const double theta = RingFrame::Angle(i, n, 0);
    const double before = level.IsInner() ? d - 8 : d;
    if (level.Step()) points.push_back(frame.At(theta, before));
    points.push_back(frame.At(theta, level.IsInner() ? d - 8 : d));
  }
  SetOutlineWithShapeTail(outline, points, 1);
}

void MakeOutlineBlockRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const BalloonBox box{x, y, w, h};
  const int32_t e = EvenBelow(w / 8);
  const int32_t f = EvenBelow(h / 8);
  std::vector<CIntPoint> points;
  for (const BalloonEdge& edge : BalloonEdgesOf(box.Inset(4))) {
    if (edge.IsHorizontal()) {
      AppendBattlements(points, edge, 0, e + 1, e + 1, true);
    } else {
      AppendBattlements(points, edge, 1, f, f + 1, false);
    }
  }
  SetOutlineWithShapeTail(outline, points, 2);
}

void MakeOutlineJaggedRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const BalloonBox box{x, y, w, h};
  SetOutlineWithShapeTail(
      outline,
      WalkStations(box.Inset(4), EvenBelow(w / 8), EvenBelow(h / 8), [](int32_t i) { return i % 2 == 0 ? -4 : 0; }), 2);
}

void MakeOutlineStepRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const BalloonBox box{x, y, w, h};
  const int32_t e = EvenBelow(w / 8);
  const int32_t f = EvenBelow(h / 8);
  StepLevel level(outline);
  std::vector<CIntPoint> points;
  for (const BalloonEdge& edge : BalloonEdgesOf(box.Inset(2))) {
    points.push_back(edge.start);
    const int32_t n = edge.IsHorizontal() ? e : f;
    level.Reset();
    for (int32_t k = 1; k < n; ++k) {
      const bool wasInner = level.IsInner();
      if (!level.Step()) continue;
      points.push_back(edge.Station(k, n, wasInner ? -2 : 0));
      points.push_back(edge.Station(k, n, level.IsInner() ? -2 : 0));
    }
  }
  SetOutlineWithShapeTail(outline, points, 2);
}

}  // namespace kvq
