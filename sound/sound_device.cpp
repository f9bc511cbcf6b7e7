/*
 * Keeps one shared sound device alive while it has users, and runs the mixer and refill timer
 * inside it. The first AddSoundDeviceUser creates the device, whose constructor starts the mixer;
 * the last ReleaseSoundDevice destroys it, so the two calls must pair up. A failed start still
 * leaves a device, but one without a mixer.
 */
#include "sound/sound_device.h"

#include "foundation/application.h"

namespace kvq {
namespace {

struct CSoundDeviceHolder {
  bool owns = false;
  CSoundDevice* device = nullptr;
  int users = 0;

  // At the program's exit a device that users still hold is closed too (its output and refill
  // thread end in order).
  ~CSoundDeviceHolder() { Empty(); }

  void Reset() {
    Empty();
    device = new CSoundDevice();
    owns = true;
  }
  void Empty() {
    if (owns) delete device;
    device = nullptr;
    owns = false;
  }
};

CSoundDeviceHolder g_holder;

}  // namespace

CSoundDevice::CSoundDevice() { m_initResult = Initialize(); }

CSoundDevice::~CSoundDevice() { Release(); }

int CSoundDevice::Initialize() {
  Release();
  m_window = GetMainWindowHandle();
  auto mixer = std::make_unique<CSoundMixer>(CreateSoundOutput());
  const int result = mixer->Start();
  // The mixer is stored only after a good start, so a failure leaves m_mixer null.
  if (result != 0) return result == kInitializeFailed ? kInitializeFailed : kCreateFailed;
  m_mixer = std::move(mixer);
  m_refillTimer.Begin(m_mixer->GetOutput());
  return kOk;
}

void CSoundDevice::Release() {
  if (!m_mixer) return;
  // The timer was begun on the mixer's output, so it has to end before the mixer goes.
  m_refillTimer.End();
  m_mixer.reset();
}

void AddSoundDeviceUser() {
  if (g_holder.users++ == 0) g_holder.Reset();
}

void ReleaseSoundDevice() {
  if (--g_holder.users == 0) g_holder.Empty();
}

CSoundDevice* GetSoundDevice() { return g_holder.device; }

int GetSoundDeviceUserCount() { return g_holder.users; }

}  // namespace kvq
