/*
 * Joins the shared device's users before fetching its pointer, and leaves them when destroyed.
 */
#include "sound/sound_buffer.h"

#include "sound/sound_device.h"

namespace kvq {

CSoundBuffer::CSoundBuffer() {
  AddSoundDeviceUser();
  m_device = GetSoundDevice();
}

CSoundBuffer::~CSoundBuffer() { ReleaseSoundDevice(); }

CSoundMixer* CSoundBuffer::GetDirectSound() const { return m_device->GetDirectSound(); }

}  // namespace kvq
