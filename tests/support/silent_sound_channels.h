#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/file_path.h"
#include "script/values/sound_channel_status.h"

namespace kvq::test {

// Sound channels that play nothing unless a test says a channel list is busy for a while: the
// rest time runs down as the test advances it.
class CSilentSoundChannels : public CSoundChannelStatus {
 public:
  bool IsBusy(const std::string& channels, int mode) override {
    asked.push_back(channels + " " + std::to_string(mode));
    return restTime > 0;
  }
  uint32_t GetRestTime(const std::string& channels, int mode) override {
    asked.push_back(channels + " " + std::to_string(mode));
    return restTime;
  }
  void Advance(uint32_t elapsed) { restTime = restTime == kEndless ? kEndless : restTime - std::min(restTime, elapsed); }
  void PlaySystemSound(const CFilePath& path) override { clicks.push_back(path.GetRawPath()); }

  uint32_t restTime = 0;
  // Each question: the channel list and the mode.
  std::vector<std::string> asked;
  // The clicks played, by path.
  std::vector<std::string> clicks;
};

}  // namespace kvq::test
