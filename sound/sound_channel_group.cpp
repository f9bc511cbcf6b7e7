/*
 * Keeps numbered channels in an ordered map and passes the group's volume and mute down to them.
 * Attach is the common way in: CreateChannel, ReplaceChannel and Load go through it, so a channel
 * has its group link, volume and mute before it is used. Play starts a channel and arms its replay
 * guard, which Update counts down together with the fades. Update therefore has to run regularly,
 * or repeated plays of a channel stay ignored.
 */
#include "sound/sound_channel_group.h"

#include <algorithm>

#include "foundation/error_box.h"
#include "sound/sound_errors.h"
#include "sound/sound_probe.h"

namespace kvq {
namespace {

constexpr int kSoundChannelGroupFile = 20525;
constexpr int kLoadErrorLine = 259;
constexpr int kLoadFatalLine = 263;
constexpr int kNoChannelLine = 292;

}  // namespace

bool CSoundChannelGroup::HasChannel(int32_t id) { return SoundEnabled && m_channels.count(id) != 0; }

// The group keeps ownership: the pointer is dead once RemoveChannel, ReplaceChannel or ClearAll
// has dropped the channel.
CSoundChannel* CSoundChannelGroup::FindChannel(int32_t id) {
  if (!SoundEnabled) return nullptr;
  const auto found = m_channels.find(id);
  return found == m_channels.end() ? nullptr : found->second.channel.get();
}

bool CSoundChannelGroup::IsChannelPlaying(int32_t id) {
  CSoundChannel* channel = FindChannel(id);
  return channel != nullptr && channel->GetSound().IsPlaying();
}

void CSoundChannelGroup::StopChannel(int32_t id) {
  if (CSoundChannel* channel = FindChannel(id)) channel->Stop();
}

// A null channel means keep the one already stored, so it is allowed only for an id that has one;
// otherwise the SetGroup call would go through a null pointer.
CSoundChannelGroup::CEntry& CSoundChannelGroup::Attach(int32_t id, std::unique_ptr<CSoundChannel> channel) {
  CEntry& entry = m_channels[id];
  if (channel) entry.channel = std::move(channel);
  entry.channel->SetGroup(this, id);
  if (m_mute) entry.channel->SetMuted(true);
  entry.channel->SetGroupVolume(m_volume);
  entry.replayGuard = 0;
  return entry;
}

void CSoundChannelGroup::CreateChannel(int32_t id) {
  if (!SoundEnabled || m_channels.count(id) != 0) return;
  Attach(id, std::make_unique<CSoundChannel>());
}

void CSoundChannelGroup::RemoveChannel(int32_t id) {
  if (SoundEnabled) m_channels.erase(id);
}

void CSoundChannelGroup::ReplaceChannel(int32_t id, std::unique_ptr<CSoundChannel> channel) {
  if (!SoundEnabled || !channel) return;
  m_channels.erase(id);
  Attach(id, std::move(channel));
}

void CSoundChannelGroup::ClearAll() {
  if (SoundEnabled) m_channels.clear();
}

void CSoundChannelGroup::Load(int32_t id, const CFilePath& path) {
  if (!SoundEnabled) return;
  CEntry& entry = Attach(id, m_channels.count(id) != 0 ? nullptr : std::make_unique<CSoundChannel>());
  const int result = entry.channel->Load(path, false);
  // Result 3 goes to ShowLoadError and the entry stays in the map; other nonzero results are
  // raised.
  if (result == 3) {
    ShowLoadError(kSoundChannelGroupFile, kLoadErrorLine, 3);
  } else if (result != 0) {
    RaiseLoadError(kSoundChannelGroupFile, kLoadFatalLine, static_cast<uint32_t>(result));
  }
}

void CSoundChannelGroup::Play(int32_t id, bool looping, float volume, float pan, float frequency) {
  if (!SoundEnabled) return;
  const auto found = m_channels.find(id);
  if (found == m_channels.end()) RaiseSoundError(kSoundChannelGroupFile, kNoChannelLine);
  CEntry& entry = found->second;
  // Tested before the settings, so an ignored request leaves the volume, pan and frequency of the
  // running sound alone.
  if (entry.replayGuard > 0) return;
  CSoundChannel& channel = *entry.channel;
  channel.SetVolume(volume);
  channel.SetPan(pan);
  channel.SetLooping(looping);
  channel.SetFrequency(frequency);
  channel.Play();
  entry.replayGuard = m_replayGuardTime;
}

void CSoundChannelGroup::Apply(int32_t id, CSoundSubInstruction& sub) {
  if (!SoundEnabled) return;
  // Handled before CreateChannel, which would otherwise make a missing channel just to drop it.
  if (sub.GetTypeId() == kSoundClearTypeId) {
    RemoveChannel(id);
    return;
  }
  CreateChannel(id);
  m_channels[id].channel->ApplySubInstruction(sub);
}

void CSoundChannelGroup::Update(uint32_t ms) {
  if (!SoundEnabled) return;
  for (auto& [id, entry] : m_channels) {
    // Widened to 64 bits because subtracting the unsigned ms from a 32-bit guard would wrap: 17 -
    // 20 gives -3 here, which is raised to 0.
    entry.replayGuard = static_cast<int32_t>(std::max<int64_t>(0, int64_t{entry.replayGuard} - ms));
    entry.channel->UpdateFades(ms);
  }
}

void CSoundChannelGroup::SetMute(bool mute) {
  if (!SoundEnabled || mute == m_mute) return;
  m_mute = mute;
  for (auto& [id, entry] : m_channels) entry.channel->SetMuted(mute);
}

void CSoundChannelGroup::SetVolume(float volume) {
  if (!SoundEnabled) return;
  m_volume = volume;
  for (auto& [id, entry] : m_channels) entry.channel->SetGroupVolume(volume);
}

}  // namespace kvq
