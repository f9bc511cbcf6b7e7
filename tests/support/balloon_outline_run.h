#pragma once

#include <cstdint>
#include <optional>

#include "foundation/mersenne_twister.h"
#include "graphics/region.h"
#include "script/values/command_value.h"
#include "text/balloon_outline.h"

namespace kvq::test {

// A balloon of W by H whose box lies inside the margin of 18, as the
// dispatcher passes it, and the outline its shape's generator makes for it.
struct OutlineBalloon {
  int32_t width = 300;
  int32_t height = 200;
  bool tail = false;
  int32_t angle = 0;
  uint32_t seed = 1;

  BalloonBox Box() const { return {36, 36, 2 * width - 72, 2 * height - 72}; }

  // With the random generator as the generator left it in `after`, when given.
  std::optional<CRegion> Outline(const CCommandValue& shape, CMersenneTwister* after = nullptr) const;
  std::optional<CRegion> Outline(const char* name) const { return Outline(CCommandValue(name)); }
};

}  // namespace kvq::test
