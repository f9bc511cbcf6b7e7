/*
 * Keeps the playing state and the clock of a sound, and leaves starting, halting and restarting
 * the platform buffer to virtual methods of the derived kinds. Play sets m_startTime and m_end,
 * Pause saves the position in m_positionOffset, and Resume shifts m_startTime so that clock and
 * position agree again. A muted sound may be suspended: its platform buffer stands still while
 * m_playing stays true, and the clock alone tells where it would be. After a frequency change, or
 * in a kind that cannot suspend, the buffer runs on silently instead.
 */
#include "sound/playing_sound_buffer.h"

#include "foundation/clock.h"
#include "sound/sound_decoder.h"

namespace kvq {
namespace {

// The control sets tried in turn while the platform answers that a control is unavailable.
constexpr DWORD kFlagSets[] = {0x180E0, 0x180C0, 0x18080, 0x18000, 0x10000, 0};

}  // namespace

uint32_t CPlayingSoundBuffer::Now() { return GetMilliseconds(); }

void CPlayingSoundBuffer::CreatePlatformBuffer(uint32_t bytes) {
  DSBUFFERDESC description;
  description.dwBufferBytes = bytes;
  description.lpwfxFormat = m_decoder->GetFormat();
  int32_t result = DSERR_CONTROLUNAVAIL;
  // Only DSERR_CONTROLUNAVAIL moves on to the next set; success or another failure ends the loop.
  // The last set, 0, asks for no optional controls.
  for (DWORD flags : kFlagSets) {
    description.dwFlags = flags;
    result = GetDirectSound()->CreateSoundBuffer(description, m_platform);
    if (result != DSERR_CONTROLUNAVAIL) break;
  }
  if (result != DS_OK) RaiseSoundError(m_fileCode, m_createLine, static_cast<uint32_t>(result));
}

void CPlayingSoundBuffer::ResetAfterOpen() {
  m_startTime = 0;
  m_positionOffset = 0;
  m_end = 0;
  m_volume = 0;
  m_suspendWhileMuted = true;
  m_frequencyChanged = false;
}

bool CPlayingSoundBuffer::Close() {
  StopBuffer();
  m_platform.reset();
  m_open = false;
  return true;
}

void CPlayingSoundBuffer::StopBuffer() {
  // The check of m_platform lets Close run twice, or before a buffer was created.
  if (m_playing && m_platform) StopPlatform();
  m_playing = false;
  m_paused = false;
}

bool CPlayingSoundBuffer::SetStartVolume() {
  if (!m_muted) {
    SetPlatformVolume(m_volume);
    return true;
  }
  if (IsSuspended()) return false;
  SetPlatformVolume(DSBVOLUME_MIN);
  return true;
}

void CPlayingSoundBuffer::Play() {
  m_pendingError.RaiseIfSet();
  // A paused sound still counts as playing, so Play leaves it alone and only Resume continues it.
  if (!m_platform || m_playing) return;
  m_playing = true;
  m_paused = false;
  m_startTime = Now();
  m_end = m_length;
  m_positionOffset = 0;
  PrepareToPlay();
  // A suspended sound leaves here with m_playing set and its clock running, though nothing sounds.
  if (!SetStartVolume()) return;
  StartPlatform();
  m_pendingError.RaiseIfSet();
}

void CPlayingSoundBuffer::Stop() {
  m_pendingError.RaiseIfSet();
  StopBuffer();
}

void CPlayingSoundBuffer::Pause() {
  m_pendingError.RaiseIfSet();
  if (!m_playing || !m_platform || m_paused) return;
  m_positionOffset = GetPositionMs();
  HaltPlatform();
  m_paused = true;
}

void CPlayingSoundBuffer::Resume() {
  m_pendingError.RaiseIfSet();
  if (!m_playing || !m_platform || !m_paused) return;
  // Back-dates the start by the time already played: paused at 1500 ms and resumed at clock 10000,
  // the sound counts as started at 8500.
  m_startTime = Now() - m_positionOffset;
  PrepareToResume();
  m_paused = false;
  if (!SetStartVolume()) return;
  RestartFromPosition();
  m_pendingError.RaiseIfSet();
}

void CPlayingSoundBuffer::SetMute(bool mute) {
  m_pendingError.RaiseIfSet();
  if (mute == m_muted) return;
  // Whether a muted buffer is (or was) suspended does not depend on the mute itself.
  const bool suspends = m_suspendWhileMuted && !m_frequencyChanged && CanSuspend();
  m_muted = mute;
  if (!m_platform || !m_playing || m_paused) return;
  if (mute) {
    if (suspends) {
      HaltPlatform();
    } else {
      SetPlatformVolume(DSBVOLUME_MIN);
    }
    return;
  }
  if (!suspends) {
    SetPlatformVolume(m_volume);
    return;
  }
  // The platform buffer stood still during the mute but the clock ran on: started at 8000 and
  // unmuted at 9500, the sound goes on from 1500 ms.
  m_positionOffset = Now() - m_startTime;
  // A sound muted before it first sounded never had its volume set.
  SetPlatformVolume(m_volume);
  RestartFromPosition();
  m_pendingError.RaiseIfSet();
}

bool CPlayingSoundBuffer::IsSuspended() {
  return m_muted && m_suspendWhileMuted && !m_frequencyChanged && CanSuspend();
}

void CPlayingSoundBuffer::ReevaluateSuspension() {
  if (!m_platform || !m_playing || m_paused || !m_muted) return;
  // The callers have already changed the condition, so this is the new state: true means that a
  // silently running buffer has to halt now.
  if (IsSuspended()) {
    m_positionOffset = GetPositionMs();
    HaltPlatform();
    return;
  }
  m_positionOffset = Now() - m_startTime;
  SetPlatformVolume(DSBVOLUME_MIN);
  RestartFromPosition();
}

int32_t CPlayingSoundBuffer::SetSuspendWhileMuted(bool suspend) {
  const bool before = IsSuspended();
  m_suspendWhileMuted = suspend;
  if (before != IsSuspended()) ReevaluateSuspension();
  return 0;
}

int32_t CPlayingSoundBuffer::SetFrequency(uint32_t frequency) {
  m_pendingError.RaiseIfSet();
  if (!m_platform) return 1;
  const bool before = IsSuspended();
  const int32_t result = m_platform->SetFrequency(frequency);
  if (result == DS_OK) {
    // Asking for the sound's own rate counts as no change. At another rate the position drifts
    // from the clock, so a muted sound must not be suspended.
    m_frequencyChanged = frequency != DSBFREQUENCY_ORIGINAL && frequency != m_decoder->GetFormat()->nSamplesPerSec;
  }
  if (before != IsSuspended()) ReevaluateSuspension();
  return result;
}

int32_t CPlayingSoundBuffer::SetLooping(bool looping) {
  m_pendingError.RaiseIfSet();
  if (looping == m_looping) return 0;
  // Lets the current pass finish: with a length of 1000 and a position of 2300, the end becomes
  // 1000 * (2 + 1) = 3000. This needs the old m_looping, so it comes before the switch.
  if (m_playing && m_looping && m_length > 0) m_end = m_length * (GetPositionMs() / m_length + 1);
  OnLoopingChange(looping);
  m_looping = looping;
  return 0;
}

int32_t CPlayingSoundBuffer::SetVolume(int32_t volume) {
  m_pendingError.RaiseIfSet();
  if (!m_platform) return 1;
  m_volume = volume;
  // While muted the volume is only stored; SetMute applies it on unmuting.
  if (m_muted) return 0;
  return m_platform->SetVolume(volume);
}

int32_t CPlayingSoundBuffer::SetPan(int32_t pan) {
  m_pendingError.RaiseIfSet();
  return m_platform ? m_platform->SetPan(pan) : 1;
}

int32_t CPlayingSoundBuffer::GetPan() {
  LONG pan = 0;
  if (m_platform) m_platform->GetPan(&pan);
  return pan;
}

uint32_t CPlayingSoundBuffer::GetFrequency() {
  DWORD frequency = 0;
  if (m_platform) m_platform->GetFrequency(&frequency);
  return frequency;
}

int32_t CPlayingSoundBuffer::SetPlatformVolume(int32_t volume) { return m_platform->SetVolume(volume); }

bool CPlayingSoundBuffer::PlatformIsPlaying() {
  DWORD status = 0;
  return m_platform->GetStatus(&status) == DS_OK && (status & DSBSTATUS_PLAYING) != 0;
}

bool CPlayingSoundBuffer::GetRestartTarget(uint32_t& ms) const {
  if (m_looping) {
    ms = m_length == 0 ? 0 : m_positionOffset % m_length;
    return true;
  }
  // The last pass begins at m_end - m_length. With a length of 1000 and an end of 3000, offset
  // 2300 gives 300, while 1800 gives -200, which lies before that pass. The signed 64-bit type
  // keeps the negative result visible.
  const int64_t target = static_cast<int64_t>(m_positionOffset) + m_length - m_end;
  if (target < 0) return false;
  ms = static_cast<uint32_t>(target);
  return true;
}

uint64_t CPlayingSoundBuffer::ByteOffsetOf(uint32_t ms) const {
  const uint64_t align = m_decoder->GetBlockAlign();
  // Dividing and multiplying by the block size rounds down to a whole frame: at 176400 bytes per
  // second and 4 bytes a frame, 3 ms gives 529, then 528. A start inside a frame would mix up the
  // channels.
  return m_decoder->GetAvgBytesPerSec() * ms / 1000 / align * align;
}

}  // namespace kvq
