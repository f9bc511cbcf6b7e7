#include "engine/frame_time.h"

#include <algorithm>

#include "foundation/clock.h"
#include "script/runtime/frame_timing.h"
#include "sound/sound_channels.h"

namespace kvq {

void CFrameTime::Start() { m_lastClock = GetMilliseconds(); }

int32_t CFrameTime::GetFrameTime() {
  const uint32_t now = GetMilliseconds();
  // The clock wraps; a step back (a clock set back) counts as no time.
  const int32_t raw = std::max(static_cast<int32_t>(now - m_lastClock), 0);
  m_lastClock = now;
  int32_t time;
  // A sound that leads the clock sets the time alone: no gap rule, no screen-change rule.
  if (TakeSoundSyncTime(time)) return time;
  // While a movie plays (IsTimeCritical), gaps up to the maximum count in full.
  if (IsTimeCritical()) {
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

bool CFrameTime::IsSoundSynced() const { return SoundSyncState.active != 0; }

bool CFrameTime::TakeSoundSyncTime(int32_t& time) {
  if (!SoundSyncState.active) return false;
  CSoundChannel* source = m_soundChannels != nullptr ? m_soundChannels->FindSyncSource() : nullptr;
  if (source == nullptr || !source->GetSound().IsPlaying()) {
    SoundSyncState.active = 0;
    return false;
  }
  const auto position = static_cast<int32_t>(source->GetSound().GetPositionMs());
  // A loop jumps the position back: that frame counts no time.
  time = std::max(position - SoundSyncState.lastPosition, 0);
  SoundSyncState.lastPosition = position;
  return true;
}

}  // namespace kvq
