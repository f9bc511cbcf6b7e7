#include "engine/frame_time.h"

#include <algorithm>

#include "foundation/clock.h"
#include "script/runtime/frame_timing.h"

namespace kvq {

void CFrameTime::Start() { m_lastClock = GetMilliseconds(); }

int32_t CFrameTime::GetFrameTime() {
  const uint32_t now = GetMilliseconds();
  // The clock wraps; a step back (a clock set back) counts as no time.
  const int32_t raw = std::max(static_cast<int32_t>(now - m_lastClock), 0);
  m_lastClock = now;
  int32_t time;
  if (m_moviePlaying || IsTimeCritical()) {
    time = raw > kMaxGapMs ? kSubstituteMs : raw;
  } else if (raw > kLongGapMs && !m_longGapSeen) {
    // The first frame after a stall does not jump; a second long one in a row keeps its length.
    m_longGapSeen = true;
    time = kSubstituteMs;
  } else {
    m_longGapSeen = false;
    time = raw > kMaxGapMs ? kSubstituteMs : raw;
  }
  if (m_screenChanged) {
    m_screenChanged = false;
    return kSubstituteMs;
  }
  return time;
}

}  // namespace kvq
