#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

// Sums and differences of layout positions and typing times. They saturate at the ends of an
// int, so hostile sizes and waits in a text cannot wrap around.
namespace kvq {

inline int32_t SaturatedSum(int64_t a, int64_t b) {
  return static_cast<int32_t>(std::clamp<int64_t>(a + b, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

inline int32_t SaturatedDifference(int64_t a, int64_t b) { return SaturatedSum(a, -b); }

}  // namespace kvq
