#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "graphics/image32.h"
#include "graphics/region.h"
#include "text/balloon_outline.h"

namespace kvq {
class CCommandValue;
class CMersenneTwister;
}

// Runs balloon outline generators as the dispatcher does, for tests: on the
// box inside the margin of 18 of a double-size canvas, with scale 2.
namespace kvq::test {

struct OutlineBalloon {
  int32_t width = 300;
  int32_t height = 200;
  bool tail = false;
  int32_t angle = 0;
  uint32_t seed = 1;

  BalloonBox Box() const { return {36, 36, 2 * width - 72, 2 * height - 72}; }

  // The outline the generator of the shape's name leaves on the canvas;
  // after, when given, receives the random generator as the generator left it.
  std::optional<CRegion> Outline(const CCommandValue& shape, CMersenneTwister* after = nullptr) const;
  std::optional<CRegion> Outline(const char* name) const;
};

// A sheet of the shapes through the dispatcher, 8 to a row, each with seed 1
// and a tail turning by 45 degrees from one column to the next: filled pale
// and framed red on a dark ground.
void DrawOutlineSheet(std::span<const char* const> shapes, CImage32& sheet);

}  // namespace kvq::test
