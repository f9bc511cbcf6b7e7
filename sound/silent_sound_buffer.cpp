/*
 * Fills a platform buffer with zeros once and then loops it on request. Create has to succeed
 * first: m_created guards the other calls, so Play and Stop do nothing before it or after Close.
 */
#include "sound/silent_sound_buffer.h"

#include <cstring>

#include "sound/sound_decoder.h"
#include "sound/sound_errors.h"

namespace kvq {
namespace {

constexpr int kSilentSoundBufferFile = 10154;
constexpr int kCreateLine = 59;

}  // namespace

CSilentSoundBuffer::~CSilentSoundBuffer() { Close(); }

void CSilentSoundBuffer::Create(CSoundMixer* directSound) {
  if (m_created) Close();
  const WAVEFORMATEX format = MakePcmFormat(2, 22050, 16);
  DSBUFFERDESC description;
  description.dwFlags = DSBCAPS_GETCURRENTPOSITION2;
  // The bytes of one second: 22050 frames * 2 channels * 2 bytes = 88200.
  description.dwBufferBytes = format.nAvgBytesPerSec;
  description.lpwfxFormat = &format;
  const int32_t result =
      directSound == nullptr ? DSERR_UNINITIALIZED : directSound->CreateSoundBuffer(description, m_platform);
  if (result != DS_OK) RaiseSoundError(kSilentSoundBufferFile, kCreateLine, static_cast<uint32_t>(result));
  DSBCAPS caps;
  void* part = nullptr;
  DWORD bytes = 0;
  if (m_platform->GetCaps(&caps) == DS_OK &&
      m_platform->Lock(0, caps.dwBufferBytes, &part, &bytes, nullptr, nullptr, 0) == DS_OK) {
    // Zero is the silent level of signed 16-bit samples.
    std::memset(part, 0, bytes);
    m_platform->Unlock(part, bytes, nullptr, 0);
  }
  m_created = true;
}

void CSilentSoundBuffer::Play() {
  if (m_created) m_platform->Play(0, 0, DSBPLAY_LOOPING);
}

void CSilentSoundBuffer::Stop() {
  if (m_created) m_platform->Stop();
}

bool CSilentSoundBuffer::Close() {
  // m_platform is only touched while m_created is set, so the destructor may close again after an
  // explicit Close.
  if (m_created) {
    m_platform->Stop();
    m_platform.reset();
  }
  m_created = false;
  return true;
}

}  // namespace kvq
