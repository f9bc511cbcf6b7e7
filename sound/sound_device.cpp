#include "sound/sound_device.h"

#include "foundation/application.h"

namespace kvq {
namespace {

struct CSoundDeviceHolder {
  bool owns = false;
  CSoundDevice* device = nullptr;
  int users = 0;

  void Reset() {
    if (owns) delete device;
    device = new CSoundDevice();
    owns = true;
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
  if (result != 0) return result == kInitializeFailed ? kInitializeFailed : kCreateFailed;
  m_mixer = std::move(mixer);
  m_refillTimer.Begin(m_mixer->GetOutput());
  return kOk;
}

void CSoundDevice::Release() {
  if (!m_mixer) return;
  m_refillTimer.End();
  m_mixer.reset();
}

void AddSoundDeviceUser() {
  if (g_holder.users++ == 0) g_holder.Reset();
}

void ReleaseSoundDevice() {
  if (--g_holder.users != 0 || !g_holder.owns) return;
  delete g_holder.device;
  g_holder.device = nullptr;
  g_holder.owns = false;
}

CSoundDevice* GetSoundDevice() { return g_holder.device; }

int GetSoundDeviceUserCount() { return g_holder.users; }

}  // namespace kvq
