#pragma once

#include <cstdint>

namespace kvq {

class CSoundChannels;

// The time a frame advances the screens by: the clock's milliseconds since the
// last frame, with the rules that keep animations sane after a stall and after
// a change of screen.
class CFrameTime {
 public:
  // A first long gap and the first frame after a change of screen count this much.
  static constexpr int32_t kSubstituteMs = 17;
  // A gap above this is a stall; the frame after the stall's frame keeps its length.
  static constexpr int32_t kLongGapMs = 3000;
  // A gap above this never counts in full.
  static constexpr int32_t kMaxGapMs = 10000;

  // Measures the next frame from now.
  void Start();
  // The milliseconds of the frame that ends now; never negative. While a sound leads the clock
  // (SoundSyncState), the advance of that sound's position since the last frame.
  int32_t GetFrameTime();
  // The channels whose sync source the clock follows; none turns the following off.
  void SetSoundChannels(CSoundChannels* channels) { m_soundChannels = channels; }
  // Whether a sound leads the clock now.
  bool IsSoundSynced() const;

  // The next frame must not carry the time that passes until then.
  void SetScreenChanged() { m_screenChanged = true; }
  bool IsScreenChanged() const { return m_screenChanged; }

 private:
  uint32_t m_lastClock = 0;
  bool m_screenChanged = false;
  bool m_longGapSeen = false;
  CSoundChannels* m_soundChannels = nullptr;

  // The sound step of GetFrameTime: true with time set while the sync source plays; otherwise the
  // sync is switched off.
  bool TakeSoundSyncTime(int32_t& time);
};

}  // namespace kvq
