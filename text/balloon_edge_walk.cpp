/*
 * Turns a rectangle into four directed edges, so that one formula can place points along or across
 * any side.
 */
#include "text/balloon_edge_walk.h"

namespace kvq {

CIntPoint BalloonEdge::At(int64_t position, double d) const {
  const double x = start.x + double(along.x) * double(position) + outward.x * d;
  const double y = start.y + double(along.y) * double(position) + outward.y * d;
  return {TruncToInt(x), TruncToInt(y)};
}

std::array<BalloonEdge, 4> BalloonEdgesOf(const CIntRect& rect) {
  const int32_t w = rect.right - rect.left;
  const int32_t h = rect.bottom - rect.top;
  // Y grows downwards, so the top edge's outward vector is {0, -1}.
  return {{
      {{rect.left, rect.top}, {1, 0}, {0, -1}, w},
      {{rect.right, rect.top}, {0, 1}, {1, 0}, h},
      {{rect.right, rect.bottom}, {-1, 0}, {0, 1}, w},
      {{rect.left, rect.bottom}, {0, -1}, {-1, 0}, h},
  }};
}

}  // namespace kvq
