#pragma once

#include <memory>

#include "platform/sound_mixer.h"

namespace kvq {

// One second of silence kept looping so that the output never falls idle
// between sounds.
class CSilentSoundBuffer {
 public:
  CSilentSoundBuffer() = default;
  CSilentSoundBuffer(const CSilentSoundBuffer&) = delete;
  CSilentSoundBuffer& operator=(const CSilentSoundBuffer&) = delete;
  virtual ~CSilentSoundBuffer();

  // Fatal "Sound Error" when the platform refuses the buffer.
  void Create(CSoundMixer* directSound);
  void Play();
  void Stop();
  bool Close();
  bool IsCreated() const { return m_created; }

 private:
  bool m_created = false;
  std::unique_ptr<CMixerBuffer> m_platform;
};

}  // namespace kvq
