/*
 * Plays a sound held whole in one DirectSound buffer: Open creates the buffer and fills it from
 * the decoder once, and the other methods start, stop and seek it. While the platform buffer is
 * suspended, the play state and position come from the clock instead. The decoder must outlive
 * Open, because its byte rate is read later.
 */
#include "sound/static_sound_buffer.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "sound/sound_decoder.h"

namespace kvq {
namespace {

constexpr int kStaticSoundBufferFile = 10150;
constexpr int kCreateLine = 567;
constexpr int kShortReadLine = 610;

}  // namespace

CStaticSoundBuffer::CStaticSoundBuffer() : CPlayingSoundBuffer(kStaticSoundBufferFile, kCreateLine) {}

CStaticSoundBuffer::~CStaticSoundBuffer() { Close(); }

bool CStaticSoundBuffer::Open(CSoundDecoder* decoder) {
  if (m_open) Close();
  if (GetDirectSound() == nullptr || decoder == nullptr || decoder->GetFormat() == nullptr) return false;
  m_decoder = decoder;
  m_dataSize = decoder->GetTotalBytes();
  m_length = decoder->GetLengthMs();
  // A sound of a few bytes or none still gets the smallest buffer the
  // platform makes, padded with silence; one larger than the platform makes
  // is refused by it.
  CreatePlatformBuffer(static_cast<uint32_t>(std::clamp<uint64_t>(m_dataSize, DSBSIZE_MIN, std::numeric_limits<uint32_t>::max())));
  Fill();
  ResetAfterOpen();
  m_open = true;
  return true;
}

void CStaticSoundBuffer::Fill() {
  void* part = nullptr;
  DWORD bytes = 0;
  if (m_platform->Lock(0, 0, &part, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER) != DS_OK) return;
  // For a 2-byte sound in a 4-byte buffer, 2 bytes are requested and the other 2 become silence. A
  // short read is padded in the same way.
  const auto wanted = static_cast<uint32_t>(std::min<uint64_t>(m_dataSize, bytes));
  const uint32_t read = m_decoder->Read(part, wanted);
  std::memset(static_cast<uint8_t*>(part) + read, m_decoder->GetSilenceByte(), bytes - read);
  m_platform->Unlock(part, bytes, nullptr, 0);
  // Raised only after Unlock, so that the error does not leave the buffer locked.
  if (read != wanted) RaiseSoundError(kStaticSoundBufferFile, kShortReadLine, read);
}

// Stop leaves the play cursor where it is; StopPlatform also rewinds it.
void CStaticSoundBuffer::HaltPlatform() { m_platform->Stop(); }

void CStaticSoundBuffer::StopPlatform() {
  m_platform->Stop();
  m_platform->SetCurrentPosition(0);
}

void CStaticSoundBuffer::StartPlatform() {
  if (m_playing) m_platform->Play(0, 0, m_looping ? DSBPLAY_LOOPING : 0);
}

bool CStaticSoundBuffer::SeekTo(uint32_t ms) {
  if (ms >= m_length && !m_looping) return false;
  const uint64_t offset = ByteOffsetOf(ms);
  // An offset outside the data goes to the start, keeping the cursor out of the silence padding.
  m_platform->SetCurrentPosition(offset < m_dataSize ? static_cast<DWORD>(offset) : 0);
  return true;
}

void CStaticSoundBuffer::RestartFromPosition() {
  uint32_t target = 0;
  if (GetRestartTarget(target) && SeekTo(target)) {
    StartPlatform();
  } else {
    StopBuffer();
  }
}

void CStaticSoundBuffer::OnLoopingChange(bool looping) {
  if (!m_platform || !m_playing || m_paused) return;
  // Calling Play on a buffer that already plays does not restart it; it only replaces the looping
  // flag.
  if (!IsSuspended() && PlatformIsPlaying()) m_platform->Play(0, 0, looping ? DSBPLAY_LOOPING : 0);
  if (!IsPlaying()) m_playing = false;
}

bool CStaticSoundBuffer::IsPlaying() {
  if (!m_platform || !m_playing || m_paused) return false;
  if (!IsSuspended()) return PlatformIsPlaying();
  return m_looping || GetPositionMs() < m_end;
}

uint32_t CStaticSoundBuffer::GetPositionMs() {
  if (!m_platform || !m_playing) return 0;
  if (m_paused) return m_positionOffset;
  // An audible buffer that has stopped by itself has reached its end; a muted one may be stopped
  // on purpose, so the clock decides.
  if (!m_muted && !PlatformIsPlaying()) return m_end;
  const uint32_t t = Now() - m_startTime;
  // A looping position keeps growing past the length; GetLoopPositionMs wraps it, so 5000 ms in a
  // 2000 ms sound becomes 1000.
  return m_looping ? t : std::min<uint32_t>(t, m_end);
}

uint32_t CStaticSoundBuffer::GetLoopPositionMs() {
  if (m_suspendWhileMuted && !m_frequencyChanged) return m_length == 0 ? 0 : GetPositionMs() % m_length;
  DWORD cursor = 0;
  if (!m_platform || m_platform->GetCurrentPosition(&cursor, nullptr) != DS_OK) return 0;
  const uint64_t bytesPerSecond = m_decoder->GetAvgBytesPerSec();
  // Widened first because the product exceeds 32 bits once the cursor passes about 4.29 million
  // bytes.
  return bytesPerSecond == 0 ? 0 : static_cast<uint32_t>(uint64_t{cursor} * 1000 / bytesPerSecond);
}

}  // namespace kvq
