#pragma once

#include <cstdint>
#include <vector>

#include "text/balloon_outline.h"
#include "text/balloon_ring_frame.h"

// What the rough outlines share (jitter, dents, noise and shocks): their
// parameters held in the formulas' domains, the moves off the ring they roughen,
// the edge walks of their rectangle twins and the bursts of spikes.
namespace kvq {

// An amplitude: at least 0.
int32_t ReadRoughAmount(const CBalloonOutline& outline, const char* name, int32_t fallback);
// A rate in percent, held in 0 to 100.
double ReadRoughRate(const CBalloonOutline& outline, double fallback);

// How a point of a ring is moved off the ellipse: radially as the shock rings
// or as the noise rings reckon it, or along x or y.
enum class RoughMove { kRadial, kSpike, kHorizontal, kVertical };

// The point of a whole ring frame at theta moved by offset: radially against
// the diagonal, or along x or y.
CIntPoint MoveOffRing(const RingFrame& frame, double theta, double offset, RoughMove move);

// A point of an edge walk and the way into the rectangle from its edge.
struct RoughEdgePoint {
  CIntPoint point;
  CIntPoint inward;
};

// The edge walk of a rectangle, clockwise from its top-left corner: s + 2
// points along the top edge from corner to corner, t points down the right
// edge between the corners, s + 2 along the bottom edge from the right and t
// up the left edge from the bottom, each edge cut into equal steps.
std::vector<RoughEdgePoint> WalkRoughEdges(const CIntRect& rect, int32_t s, int32_t t);
std::vector<CIntPoint> PointsOf(const std::vector<RoughEdgePoint>& walk);

// The chance, out of 10000, that a burst of 8 starts at one of count points,
// so that about rate percent of the points lie in bursts.
int32_t BurstChance(int64_t count, double rate);
// One draw against the chance: true starts a burst.
bool DrawBurstStart(CBalloonOutline& outline, int32_t chance);
// A spike of a burst at phase k (0 to 8): a draw from 0 to sin(k·π/8)·a.
int32_t DrawSpike(CBalloonOutline& outline, int32_t k, int64_t a);

// A burst of 8 spikes that counts down from station to station.
class CRoughBurst {
 public:
  CRoughBurst(CBalloonOutline& outline, int32_t chance, int64_t amplitude);

  // While no burst runs, one draw that may start one.
  void Test();
  bool IsRunning() const { return m_count > 0; }
  // The count before the next spike: 8 down to 1.
  int32_t GetCount() const { return m_count; }
  // The next spike of the running burst, sized by the count, which then falls.
  int32_t Spike();

 private:
  CBalloonOutline& m_outline;
  int32_t m_chance;
  int64_t m_amplitude;
  int32_t m_count = 0;
};

// The rough sides of a rectangle: the right side downwards and the left side
// upwards (vertical), or the top side rightwards and the bottom side
// leftwards; each side has n + 2 stations i = 0 to n + 1 from end to end,
// and station i is moved across its side (along x on vertical sides, along y
// on the others) by move(i), in the 32-bit arithmetic of the coordinates. The
// other two sides stay straight.
template <class Move>
std::vector<CIntPoint> WalkRoughSides(const CIntRect& inner, bool vertical, int32_t n, Move move) {
  const int32_t l = inner.left, t = inner.top, r = inner.right, b = inner.bottom;
  const CIntPoint verticalEnds[2][2] = {{{r, t}, {r, b}}, {{l, b}, {l, t}}};
  const CIntPoint horizontalEnds[2][2] = {{{l, t}, {r, t}}, {{r, b}, {l, b}}};
  const auto& ends = vertical ? verticalEnds : horizontalEnds;
  const int64_t steps = int64_t{n} + 1;
  std::vector<CIntPoint> points;
  for (const auto& side : ends) {
    for (int32_t i = 0; i <= n + 1; ++i) {
      CIntPoint p{static_cast<int32_t>(side[0].x + i * int64_t{side[1].x - side[0].x} / steps),
                  static_cast<int32_t>(side[0].y + i * int64_t{side[1].y - side[0].y} / steps)};
      int32_t& across = vertical ? p.x : p.y;
      across = static_cast<int32_t>(across + int64_t{move(i)});
      points.push_back(p);
    }
  }
  return points;
}

}  // namespace kvq
