/*
 * Plays one sound under a channel's own volume, pan, frequency and fades. Volume, group volume and
 * mute are kept apart and joined in ApplyVolume, so changing one never loses the others. A channel
 * may also become the source of the global SoundSyncState, and gives that up when it stops,
 * pauses, closes or plays without sync. Fades live in one slot per kind and move on with
 * UpdateFades.
 */
#include "sound/sound_channel.h"

#include <algorithm>

#include "sound/sound_channel_group.h"
#include "sound/sound_errors.h"
#include "sound/sound_levels.h"
#include "sound/sound_settings.h"

namespace kvq {

namespace {

constexpr int kSoundChannelFile = 20523;
constexpr int kShortSyncLine = 179;

}  // namespace

CSoundSyncState SoundSyncState;

CSoundChannel::~CSoundChannel() { Close(); }

void CSoundChannel::SetGroup(CSoundChannelGroup* group, int32_t id) {
  m_group = group;
  m_id = id;
}

int32_t CSoundChannel::ApplyVolume() {
  const int32_t hundredths = LinearToDecibels(m_volume * m_groupVolume);
  // Silence is passed on as a mute, which lets the buffer suspend itself. The volume that follows
  // is then only stored until the sound is unmuted.
  m_sound.SetMute(hundredths == -10000 || m_muted);
  return m_sound.SetVolume(hundredths);
}

int32_t CSoundChannel::SetVolume(float volume) {
  m_volume = std::clamp(volume, 0.0f, 1.0f);
  return ApplyVolume();
}

int32_t CSoundChannel::SetGroupVolume(float volume) {
  m_groupVolume = std::clamp(volume, 0.0f, 1.0f);
  return ApplyVolume();
}

int32_t CSoundChannel::SetMuted(bool muted) {
  m_muted = muted;
  return ApplyVolume();
}

int32_t CSoundChannel::SetPan(float pan) {
  m_pan = std::clamp(pan, -1.0f, 1.0f);
  return m_sound.SetPan(LinearPanToBufferPan(m_pan));
}

int32_t CSoundChannel::SetFrequency(float ratio) {
  m_frequency = std::clamp(ratio, 0.0f, 1.0f);
  const WAVEFORMATEX* format = m_sound.GetFormat();
  // The ratio is kept even with nothing loaded; only the call to the buffer is left out.
  if (format == nullptr) return -1;
  // A ratio of 0 gives 0, which the buffer takes as its own rate.
  return m_sound.SetFrequency(static_cast<uint32_t>(format->nSamplesPerSec * m_frequency));
}

void CSoundChannel::ResetLevels() {
  SetVolume(1.0f);
  SetPan(0.0f);
  SetFrequency(1.0f);
}

int CSoundChannel::Load(const CFilePath& path, bool oneShot) {
  // The same file again only rewinds. A sound whose load failed holds the
  // path but nothing to rewind, so it is loaded again.
  if (m_sound.IsLoaded() && m_sound.GetPath().Equals(path)) {
    // A static sound can be reused even while it plays, since Stop is enough. A streaming one is
    // reused only when idle at its start, and is otherwise loaded afresh.
    if (!m_sound.IsStreaming()) {
      Stop();
      ResetLevels();
      return 0;
    }
    if (!m_sound.IsPlaying() && m_sound.IsAtStart()) {
      m_playing = false;
      ResetLevels();
      return 0;
    }
  }
  Close();
  // Set directly, as the old buffer is gone; Play hands the volume to the new one. Group volume
  // and mute stay as they were.
  m_volume = 1.0f;
  m_frequency = 1.0f;
  m_pan = 0.0f;
  m_playing = false;
  EndSyncIfSource();
  return m_sound.Load(path, oneShot);
}

void CSoundChannel::Play(bool sync) {
  // Comes before the early return, so a repeated Play still applies the volume again.
  SetVolume(m_volume);
  if (m_playing) return;
  m_playing = true;
  if (sync && GetSoundSettings().IsSyncable()) {
    // A sound shorter than the sync window cannot lead the frame clock.
    if (m_sound.GetLengthMs() < kSyncWindowMs) RaiseSoundError(kSoundChannelFile, kShortSyncLine);
    // Has to come before the sound starts: it switches suspension off, so that even a muted source
    // really runs and can lead the clock.
    BeginSync();
  } else {
    EndSyncIfSource();
  }
  m_sound.Play();
}

void CSoundChannel::BeginSync() {
  if (m_group == nullptr) return;
  m_sound.SetSuspendWhileMuted(false);
  SoundSyncState = {1, m_group->GetKind(), m_id, 0};
}

void CSoundChannel::EndSyncIfSource() {
  // The group's kind and the channel's id together name the source; other channels leave the sync
  // alone.
  if (m_group == nullptr || !SoundSyncState.active || SoundSyncState.groupKind != m_group->GetKind() ||
      SoundSyncState.channelId != m_id) {
    return;
  }
  SoundSyncState.active = 0;
  m_sound.SetSuspendWhileMuted(true);
}

void CSoundChannel::Stop() {
  m_sound.Stop();
  m_playing = false;
  EndSyncIfSource();
}

void CSoundChannel::Pause() {
  m_sound.Pause();
  m_playing = false;
  EndSyncIfSource();
}

void CSoundChannel::Resume() {
  m_sound.Resume();
  // Asked of the buffer, because resuming a sound that was never paused starts nothing. The sync
  // ended by Pause is not taken up again.
  m_playing = m_sound.IsPlaying();
}

void CSoundChannel::Close() {
  m_sound.Stop();
  // Done while the sound still has its buffer, so the suspension setting reaches it.
  EndSyncIfSource();
  m_volumeFade.reset();
  m_panFade.reset();
  m_frequencyFade.reset();
  m_sound.Close();
}

void CSoundChannel::ApplySubInstruction(CSoundSubInstruction& sub) {
  std::unique_ptr<CSoundSubInstruction>* slot = nullptr;
  switch (sub.GetKind()) {
    // Takes effect at once and needs no slot. The fades below are cloned, so the channel owns its
    // copy, and a new fade replaces a running one of its kind.
    case kSoundImmediate: sub.Apply(*this); return;
    case kSoundVolumeFade: slot = &m_volumeFade; break;
    case kSoundPanFade: slot = &m_panFade; break;
    case kSoundFrequencyFade: slot = &m_frequencyFade; break;
    default: return;
  }
  *slot = sub.Clone();
  (*slot)->Start(*this);
  // A fade of no time has reached its end already.
  if (!(*slot)->Update(*this, 0)) slot->reset();
}

void CSoundChannel::UpdateFades(uint32_t ms) {
  // A refill failure of the background thread surfaces here at the latest.
  m_sound.GetBuffer().RaisePendingError();
  // Update returns false once a fade has reached its end, and the emptied slot makes the
  // Has...Fade queries false.
  for (auto* slot : {&m_volumeFade, &m_panFade, &m_frequencyFade}) {
    if (*slot && !(*slot)->Update(*this, ms)) slot->reset();
  }
}

}  // namespace kvq
