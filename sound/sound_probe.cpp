/*
 * Decides whether sound is used by briefly registering as a device user and reading the device's
 * initialisation result before releasing it.
 */
#include "sound/sound_probe.h"

#include "sound/sound_device.h"
#include "sound/sound_settings.h"

namespace kvq {

bool SoundEnabled = false;

bool ProbeSound() {
  if (!GetSoundSettings().IsUseSound()) {
    SoundEnabled = false;
    return true;
  }
  AddSoundDeviceUser();
  SoundEnabled = GetSoundDevice()->GetInitResult() == CSoundDevice::kOk;
  ReleaseSoundDevice();
  return true;
}

}  // namespace kvq
