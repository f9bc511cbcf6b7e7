#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "foundation/point.h"
#include "graphics/int_rect.h"

// The edges of a rectangle walked clockwise from the top-left (top, right,
// bottom, left), as the rectangle twins of the ring outlines walk them:
// stations at equal integer steps along an edge, each moved across it.
namespace kvq {

struct BalloonEdge {
  CIntPoint start;
  CIntPoint along;    // one pixel along the walk
  CIntPoint outward;  // one pixel away from the rectangle
  int32_t length = 0;

  bool IsHorizontal() const { return along.y == 0; }
  // The point at the position along the edge, moved outward by d (inward when negative).
  CIntPoint At(int64_t position, double d) const;
  // Station i of an edge cut into n steps: at i * length / n (integer division).
  CIntPoint Station(int32_t i, int32_t n, double d) const { return At(int64_t{i} * length / n, d); }
};

std::array<BalloonEdge, 4> BalloonEdgesOf(const CIntRect& rect);

// Stations 1 to n - 1 of the edge, station i moved outward by d(i).
template <class Displacement>
void AppendStations(std::vector<CIntPoint>& points, const BalloonEdge& edge, int32_t n, Displacement d) {
  for (int32_t i = 1; i < n; ++i) points.push_back(edge.Station(i, n, d(i)));
}

// The stations of all four edges, n by the edge's direction; corners are not points.
template <class Displacement>
std::vector<CIntPoint> WalkStations(const CIntRect& rect, int32_t horizontalSteps, int32_t verticalSteps,
                                    Displacement d) {
  std::vector<CIntPoint> points;
  for (const BalloonEdge& edge : BalloonEdgesOf(rect)) {
    AppendStations(points, edge, edge.IsHorizontal() ? horizontalSteps : verticalSteps, d);
  }
  return points;
}

}  // namespace kvq
