#pragma once

#include <array>
#include <cstdint>

namespace kvq {

// Control point of a motion path or an outline curve.
struct CIntPoint {
  int32_t x = 0;
  int32_t y = 0;
};

// The size of an area in pixels.
struct CIntSize {
  int32_t width = 0;
  int32_t height = 0;
};

// Four corners in order around a shape, each a 16.16 point.
using FixedQuad = std::array<CIntPoint, 4>;

// A point or tangent computed on a curve.
struct CDoublePoint {
  double x = 0.0;
  double y = 0.0;
};

}  // namespace kvq
