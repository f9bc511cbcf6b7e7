#pragma once

#include <cstdint>

namespace kvq {

// The image-cache priority of the pictures that nodes hold.
inline constexpr int32_t kNodeCachePriority = 1000;
// A pixel takes a click when its alpha times the node's opacity is above this.
inline constexpr int kHitAlphaThreshold = 64;

}  // namespace kvq
