#include <algorithm>
#include <cmath>
#include <vector>

#include "text/balloon_outline_generators.h"
#include "text/balloon_outline_points.h"
#include "text/balloon_ring_frame.h"
#include "text/balloon_rough_outline.h"

// Ellipses and rectangles with a share of their points dented inward.
namespace kvq {

namespace {

// Each point is dented with a chance of rate percent, by 0 to 2·depth; the
// spread 2·depth + 1 is odd in the 32-bit arithmetic, so never 0, and a
// negative depth dents by the remainder of its size.
class CDents {
 public:
  CDents(CBalloonOutline& outline, int32_t depth, double rate)
      : m_outline(outline),
        m_spread(static_cast<int32_t>(2 * int64_t{outline.ReadInt("depth", depth)} + 1)),
        m_chance(TruncToInt(ReadRoughRate(outline, rate) * 100)) {}

  // The second draw is taken only for a dented point.
  int32_t Draw() const { return m_outline.DrawBelow(10000) < m_chance ? m_outline.DrawBelow(m_spread) : 0; }

 private:
  CBalloonOutline& m_outline;
  int32_t m_spread;
  int32_t m_chance;
};

std::vector<CIntPoint> DentedRing(const BalloonBox& box, int32_t n, const CDents& dents) {
  const RingFrame ellipse = RingFrame::Whole(box);
  std::vector<CIntPoint> points;
  points.reserve(std::max(n, 0));
  for (int32_t i = 0; i < n; ++i) {
    const double theta = RingFrame::Angle(i, n, 0);
    const int32_t e = dents.Draw();
    points.push_back({TruncToInt(ellipse.rx + std::cos(theta) * (ellipse.rx - e) + box.x),
                      TruncToInt(ellipse.ry + std::sin(theta) * (ellipse.ry - e) + box.y)});
  }
  return points;
}

// An edge walk of the box itself with edges cut every step pixels.
std::vector<CIntPoint> DentedRect(const BalloonBox& box, int32_t step, const CDents& dents) {
  std::vector<CIntPoint> points;
  for (const RoughEdgePoint& p : WalkRoughEdges(box.Rect(), std::max(box.w, 0) / step, std::max(box.h, 0) / step)) {
    const int32_t e = dents.Draw();
    points.push_back({static_cast<int32_t>(p.point.x + int64_t{e} * p.inward.x),
                      static_cast<int32_t>(p.point.y + int64_t{e} * p.inward.y)});
  }
  return points;
}

}  // namespace

void MakeOutlineNumbEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const BalloonBox box{x, y, w, h};
  const CDents dents(outline, 2, 100);
  SetOutlineWithNearestTail(outline, box, DentedRing(box, RingFrame::Diagonal(box), dents));
}

void MakeOutlineWormEllipse(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const BalloonBox box{x, y, w, h};
  const CDents dents(outline, 3, 10);
  SetOutlineWithShapeTail(outline, DentedRing(box, TruncToInt(RingFrame::Diagonal(box) * 0.25), dents), 1);
}

void MakeOutlineNumbRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const BalloonBox box{x, y, w, h};
  const CDents dents(outline, 1, 100);
  SetOutlineWithNearestTail(outline, box, DentedRect(box, 2, dents));
}

void MakeOutlineWormRect(CBalloonOutline& outline, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) {
  const BalloonBox box{x, y, w, h};
  const CDents dents(outline, 3, 10);
  SetOutlineWithShapeTail(outline, DentedRect(box, 8, dents), 2);
}

}  // namespace kvq
