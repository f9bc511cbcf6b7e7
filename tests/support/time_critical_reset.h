#pragma once

#include "script/runtime/frame_timing.h"

namespace kvq::test {

// Leaves the main loop's time-critical mode off when a test ends, however it ends.
class CTimeCriticalReset {
 public:
  CTimeCriticalReset() = default;
  CTimeCriticalReset(const CTimeCriticalReset&) = delete;
  CTimeCriticalReset& operator=(const CTimeCriticalReset&) = delete;
  ~CTimeCriticalReset() { SetTimeCritical(false); }
};

}  // namespace kvq::test
