#pragma once

#include <cstdint>
#include <string>

namespace kvq {

class CFilePath;

// What the sound waits ask of a stage's sound channels. The channel list is comma-separated
// with wildcards; the mode picks what makes a channel busy: 1 anything, 2 playing, 3 a volume
// fade, 4 a pan fade, 5 a frequency fade.
class CSoundChannelStatus {
 public:
  // A rest time with every bit set: busy without a planned end.
  static constexpr uint32_t kEndless = 0xFFFFFFFFu;

  virtual ~CSoundChannelStatus() = default;
  virtual bool IsBusy(const std::string& channels, int mode) = 0;
  // The milliseconds until the named channels are no longer busy in the mode.
  virtual uint32_t GetRestTime(const std::string& channels, int mode) = 0;
  // A control's click: the sound is loaded into channel 0 of the SYSTEM group and played
  // with its default volume, pan and frequency; nothing while sound is unavailable.
  virtual void PlaySystemSound(const CFilePath& /*path*/) {}
  // A text's typing sound on channel 0 of the SE group at full volume, restarted, and loaded
  // only when the channel holds another file.
  virtual void PlayTypingSound(const CFilePath& /*path*/) {}
  // A sound mark of a text, loaded into channel 0 of the SE group and played from the start at
  // full volume, centred, at its own frequency.
  virtual void PlaySoundMark(const CFilePath& /*path*/) {}
};

}  // namespace kvq
