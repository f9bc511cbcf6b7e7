#pragma once

#include <vector>

#include "foundation/point.h"
#include "text/balloon_outline.h"

// The last step of the point-list generators: the outline through the points
// and its tail.
namespace kvq {

// With the tail at the point nearest its direction.
inline void SetOutlineWithNearestTail(CBalloonOutline& outline, const BalloonBox& box,
                                      const std::vector<CIntPoint>& points) {
  outline.SetOutlinePolygonFromVector(points);
  outline.AddNearestVertexTail(points, box.CenterX(), box.CenterY(), box.w, box.h);
}

// With the tail on the inscribed ellipse (1) or on the rectangle (2).
inline void SetOutlineWithShapeTail(CBalloonOutline& outline, const std::vector<CIntPoint>& points, int kind) {
  outline.SetOutlinePolygonFromVector(points);
  outline.AddShapeTail(kind);
}

}  // namespace kvq
