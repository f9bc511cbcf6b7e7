#pragma once

#include <cstdint>
#include <memory>

#include "platform/sound_mixer.h"
#include "platform/win_types.h"
#include "sound/sound_refill_timer.h"

namespace kvq {

// The one sound device of the program: the mixer over the output chosen for
// this run (the sound card unless another output was set), and the refill
// timer of its streaming buffers.
class CSoundDevice {
 public:
  // Initialisation results.
  static constexpr int kOk = 0;
  static constexpr int kNoCom = 1;
  static constexpr int kCreateFailed = 2;
  static constexpr int kInitializeFailed = 3;
  static constexpr int kCooperativeLevelFailed = 4;

  CSoundDevice();
  CSoundDevice(const CSoundDevice&) = delete;
  CSoundDevice& operator=(const CSoundDevice&) = delete;
  virtual ~CSoundDevice();

  int Initialize();
  void Release();
  // The mixer, or null when initialisation failed.
  CSoundMixer* GetDirectSound() const { return m_mixer.get(); }
  int GetInitResult() const { return m_initResult; }
  CSoundRefillTimer& GetRefillTimer() { return m_refillTimer; }

 private:
  CSoundRefillTimer m_refillTimer;
  std::unique_ptr<CSoundMixer> m_mixer;
  HWND m_window = nullptr;
  int m_initResult = kCreateFailed;
};

// The device lives from the first user to the last.
void AddSoundDeviceUser();
void ReleaseSoundDevice();
// The held device, or null when nobody uses one.
CSoundDevice* GetSoundDevice();
int GetSoundDeviceUserCount();

}  // namespace kvq
