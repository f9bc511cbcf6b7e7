#pragma once

#include <cstdint>
#include <optional>

#include "graphics/int_rect.h"
#include "graphics/region.h"

// Builds a balloon's outline for its shape code: the code's generator runs
// on a canvas of twice the balloon's size (enlarged first so that the
// smaller side is at least the shape's minimum, then scaled back), and the
// result is the outline at double size, the same at the balloon's size and
// the box that painting may touch.
namespace kvq {

class CCommandValue;
class CMersenneTwister;

struct BalloonShapeRequest {
  int32_t code = 0;
  int32_t width = 0;
  int32_t height = 0;
  bool tail = false;
  int32_t tailAngle = 0;
  int32_t tailMargin = 18;
  int32_t scriptVersion = 0;
  int32_t rimEffect = 1;  // 3 Fade and 4 Shadow widen the draw box
};

struct BalloonShape {
  std::optional<CRegion> outline;     // double size
  std::optional<CRegion> nodeRegion;  // the balloon's size
  CIntRect drawBox;
  int32_t regionKind = 1;
};

// 2 (plain ellipse) for codes 86 to 92, 1 (polygon outline) otherwise.
int32_t BalloonRegionKindOf(int32_t code);

// A code outside 1 to 92 is an internal error.
BalloonShape BuildBalloonShape(const BalloonShapeRequest& request, const CCommandValue& shape,
                               CMersenneTwister& random);

}  // namespace kvq
