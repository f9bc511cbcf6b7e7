#pragma once

#include <gtest/gtest.h>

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

// Runs check once in each way the main loop's frame clock can run: free, time-critical, and led
// by a movie or a sound (which the stage reports); check(fixed) learns whether the clock is fixed.
template <typename Stage, typename Check>
void ForEachTimingMode(Stage& stage, Check check) {
  struct Mode {
    const char* name;
    bool timeCritical;
    bool movieOrSound;
  };
  for (const Mode& mode : {Mode{"none", false, false}, Mode{"time-critical", true, false},
                           Mode{"movie or sound", false, true}}) {
    SCOPED_TRACE(mode.name);
    CTimeCriticalReset reset;
    SetTimeCritical(mode.timeCritical);
    stage.movieOrSoundTiming = mode.movieOrSound;
    check(mode.name, mode.timeCritical || mode.movieOrSound);
  }
}

}  // namespace kvq::test
