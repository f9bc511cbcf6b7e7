#pragma once

#include <cstdint>
#include <string>

#include "platform/sound_mixer.h"

namespace kvq {

// The sound card through SDL's audio subsystem: one stereo 16-bit device
// whose callback asks the mixer for each block. SDL picks the driver (the
// SDL_AUDIODRIVER variable chooses "dummy" or "disk" for runs without one).
class CSdlSoundOutput : public ISoundOutput {
 public:
  CSdlSoundOutput() = default;
  CSdlSoundOutput(const CSdlSoundOutput&) = delete;
  CSdlSoundOutput& operator=(const CSdlSoundOutput&) = delete;
  ~CSdlSoundOutput() override;

  int Open(CSoundMixer& mixer) override;
  void Close() override;
  uint32_t GetRate() const override { return m_rate; }
  double NowMs() const override;
  bool TakePeriodicTick(std::function<void()>, uint32_t) override { return false; }

 private:
  static void Callback(void* user, uint8_t* stream, int length);

  CSoundMixer* m_mixer = nullptr;
  uint32_t m_device = 0;
  uint32_t m_rate = 44100;
};

// The version of the SDL library the program runs with, as "SDL 2.26.5".
std::string GetSoundLibraryVersion();

}  // namespace kvq
