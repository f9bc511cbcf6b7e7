/*
 * Turns channel names into groups and numbers, and carries script commands, waits and
 * configuration changes to the four groups. Comma lists are split, ParseChannelName reads each
 * name, and ForEachDesignated calls a visitor with each group and number; Apply, IsBusy and
 * GetRemainingTime supply the visitors. Start registers for messages and takes volumes and mutes
 * from the settings, and OnMessage keeps them current afterwards. Update has to be called with the
 * elapsed milliseconds for fades and replay guards to advance. Shutdown drops the channels and the
 * listener.
 */
#include "sound/sound_channels.h"

#include <algorithm>
#include <vector>

#include "foundation/application.h"
#include "foundation/error_detail.h"
#include "foundation/shift_jis.h"
#include "script/values/channel_name_words.h"
#include "script/values/script_errors.h"
#include "sound/sound_probe.h"
#include "sound/sound_settings.h"

namespace kvq {
namespace {

constexpr int kSoundChannelsFile = 20527;
// The SE channel that texts type their sounds on.
constexpr int32_t kTextSoundChannel = 0;
constexpr int kBadModeBusyLine = 339;
constexpr int kBadModeRemainingLine = 406;
constexpr int kNoPrefixLine = 465;

struct CGroupPrefix {
  const char* prefix;
  int32_t kind;
  int line;  // of a bad number after the prefix
};

// The group prefixes of channel names, in the order they are tested.
constexpr CGroupPrefix kPrefixes[] = {
    {"BGM", kSoundGroupBGM, 443},
    {"SE", kSoundGroupSE, 449},
    {"VOICE", kSoundGroupVoice, 455},
    {"SYSTEM", kSoundGroupSystem, 461},
};

// The configuration notice's setting ids: the four "play" switches from
// 1020 and the four volumes from 1024, each in the order of kGroupsByNotice.
constexpr WPARAM kPlaySESetting = 1020;
constexpr WPARAM kPlaySystemSetting = 1023;
constexpr WPARAM kSEVolumeSetting = 1024;
constexpr WPARAM kSystemVolumeSetting = 1027;

// Indexed by the notice id minus the first id of its range, so 1021 - 1020 = 1 picks VOICE;
// another order would send settings to the wrong group.
constexpr int32_t kGroupsByNotice[] = {kSoundGroupSE, kSoundGroupVoice, kSoundGroupBGM, kSoundGroupSystem};

// Busy and remaining time of one channel in one mode.
bool IsChannelBusy(CSoundChannel& channel, int32_t mode) {
  switch (mode) {
    case kSoundWaitAll:
      return channel.GetSound().IsPlaying() || channel.HasVolumeFade() || channel.HasPanFade() ||
             channel.HasFrequencyFade();
    case kSoundWaitPlay: return channel.GetSound().IsPlaying();
    case kSoundWaitVolume: return channel.HasVolumeFade();
    case kSoundWaitPan: return channel.HasPanFade();
    case kSoundWaitFrequency: return channel.HasFrequencyFade();
    default: RaiseScriptInternalError(kSoundChannelsFile, kBadModeBusyLine);
  }
}

uint32_t ChannelRemaining(CSoundChannel& channel, int32_t mode) {
  switch (mode) {
    case kSoundWaitAll:
      // A playing sound outweighs its fades; without one the longest fade counts, so 200, 0 and
      // 500 ms give 500.
      if (channel.GetSound().IsPlaying()) return CSoundChannels::kUntilStopped;
      return std::max({channel.GetVolumeFadeRemaining(), channel.GetPanFadeRemaining(),
                       channel.GetFrequencyFadeRemaining()});
    case kSoundWaitPlay: return channel.GetSound().IsPlaying() ? CSoundChannels::kUntilStopped : 0;
    case kSoundWaitVolume: return channel.GetVolumeFadeRemaining();
    case kSoundWaitPan: return channel.GetPanFadeRemaining();
    case kSoundWaitFrequency: return channel.GetFrequencyFadeRemaining();
    default: RaiseScriptInternalError(kSoundChannelsFile, kBadModeRemainingLine);
  }
}

}  // namespace

CSoundChannels::CSoundChannels() = default;

CSoundChannels::~CSoundChannels() { Shutdown(); }

// The group itself does nothing while sound is unavailable.
void CSoundChannels::PlaySystemSound(const CFilePath& path) {
  // Load creates channel 0 when it is missing and zeroes its replay guard, so the Play that
  // follows finds the channel and is not passed by.
  m_system.Load(0, path);
  m_system.Play(0, false, 1.0f, 1.0f, 1.0f);
}

void CSoundChannels::PlayTypingSound(const CFilePath& path) {
  if (!SoundEnabled) return;
  m_se.CreateChannel(kTextSoundChannel);
  CSoundChannel& channel = *m_se.FindChannel(kTextSoundChannel);
  // Loads again only when the file changes. Load keeps the existing channel object, so the
  // reference taken above stays valid.
  if (!channel.GetSound().GetPath().Equals(path)) m_se.Load(kTextSoundChannel, path);
  channel.SetVolume(1.0f);
  channel.Stop();
  // Played on the channel itself, so the group's replay guard neither holds back fast typing nor
  // is armed by it.
  channel.Play();
}

// Played once whatever a script left on the channel; loading cleared the replay guard.
void CSoundChannels::PlaySoundMark(const CFilePath& path) {
  if (!SoundEnabled) return;
  m_se.Load(kTextSoundChannel, path);
  m_se.StopChannel(kTextSoundChannel);
  m_se.Play(kTextSoundChannel, false, 1.0f, 0.0f, 1.0f);
}

CSoundChannelGroup& CSoundChannels::GetGroup(int32_t kind) {
  switch (kind) {
    case kSoundGroupSE: return m_se;
    case kSoundGroupVoice: return m_voice;
    case kSoundGroupSystem: return m_system;
    // BGM and kinds without a case, kSoundGroupAll included, end here, so callers deal with the
    // all kind first.
    default: return m_bgm;
  }
}

template <typename Visit>
void CSoundChannels::ForEachGroup(int32_t kind, Visit visit) {
  if (kind != kSoundGroupAll) {
    visit(GetGroup(kind));
    return;
  }
  for (int32_t each : {kSoundGroupBGM, kSoundGroupSE, kSoundGroupVoice, kSoundGroupSystem}) visit(GetGroup(each));
}

template <typename Visit>
void CSoundChannels::ForEachDesignated(const std::string& name, Visit visit) {
  int32_t kind = 0;
  int32_t id = -1;
  ParseChannelName(name, kind, id);
  ForEachGroup(kind, [&](CSoundChannelGroup& group) {
    // Only -1 is every channel; a number that wrapped negative names its own channel.
    if (id != -1) {
      visit(group, id);
      return;
    }
    // The visitor may remove the channel, as a clear command does; ForEachChannel has already
    // stepped on before the call.
    group.ForEachChannel([&](int32_t each, CSoundChannel&) { visit(group, each); });
  });
}

void CSoundChannels::SetMutesFromSettings() {
  const ISoundSettings& settings = GetSoundSettings();
  for (int32_t kind : kGroupsByNotice) GetGroup(kind).SetMute(!settings.IsPlayGroup(kind));
}

void CSoundChannels::Start() {
  AddMessageListener(this, 0);
  const ISoundSettings& settings = GetSoundSettings();
  // The settings hold percentages: 80 becomes 0.8.
  for (int32_t kind : kGroupsByNotice) GetGroup(kind).SetVolume(settings.GetGroupVolume(kind) * 0.01f);
  SetMutesFromSettings();
}

void CSoundChannels::Update(uint32_t ms) {
  for (int32_t kind : {kSoundGroupBGM, kSoundGroupSE, kSoundGroupVoice, kSoundGroupSystem}) GetGroup(kind).Update(ms);
}

void CSoundChannels::ClearAll() {
  for (int32_t kind : kGroupsByNotice) GetGroup(kind).ClearAll();
}

// The destructor calls this too, so it can run twice.
void CSoundChannels::Shutdown() {
  ClearAll();
  RemoveMessageListener(this);
}

void CSoundChannels::ParseChannelName(const std::string& name, int32_t& kind, int32_t& id) {
  id = -1;
  if (name == "*") {
    kind = kSoundGroupAll;
    return;
  }
  // The wildcards are compared whole and first, since SE* would also match the SE prefix below and
  // leave the star to be read as a number.
  for (const CGroupPrefix& group : kPrefixes) {
    if (name == std::string(group.prefix) + "*") {
      kind = group.kind;
      return;
    }
  }
  for (const CGroupPrefix& group : kPrefixes) {
    const std::string prefix = group.prefix;
    // A name shorter than the prefix compares unequal and does not throw. SE12 fails BGM, matches
    // SE and leaves 12 as the number.
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    int number = 0;
    if (!ParseDecimal(name.substr(prefix.size()), number)) {
      NoteErrorDetail(DescribeBadChannelName(name, true));
      RaiseScriptInternalError(kSoundChannelsFile, group.line);
    }
    kind = group.kind;
    id = number;
    return;
  }
  NoteErrorDetail(DescribeBadChannelName(name, true));
  RaiseScriptInternalError(kSoundChannelsFile, kNoPrefixLine);
}

void CSoundChannels::CheckNames(const std::string& names) {
  std::vector<std::string> list;
  SplitString(',', names, list);
  int32_t kind = 0;
  int32_t id = -1;
  // The results are dropped, as parsing is what raises. Unlike Apply, this reads the names even
  // while sound is off.
  for (const std::string& name : list) ParseChannelName(name, kind, id);
}

CSoundChannel* CSoundChannels::FindChannel(const std::string& name) {
  int32_t kind = 0;
  int32_t id = -1;
  ParseChannelName(name, kind, id);
  // The name has been parsed by now, so a bad one raises even while sound is off.
  if (kind == kSoundGroupAll || id == -1) return nullptr;
  return GetGroup(kind).FindChannel(id);
}

// One sub-instruction serves all the designated channels, so applying it must leave it usable
// again. A numbered name creates its channel if missing, except for a clear; a wildcard reaches
// only existing channels. A bad name raises when its turn comes, after the names before it took
// effect.
void CSoundChannels::Apply(const std::string& names, CSoundSubInstruction& sub) {
  if (!SoundEnabled) return;
  std::vector<std::string> list;
  SplitString(',', names, list);
  for (const std::string& name : list) {
    ForEachDesignated(name, [&sub](CSoundChannelGroup& group, int32_t id) { group.Apply(id, sub); });
  }
}

CSoundChannel* CSoundChannels::FindSyncSource() {
  // The kind is checked against its range because GetGroup would turn an unknown one into BGM.
  if (!SoundSyncState.active || SoundSyncState.groupKind < kSoundGroupSE || SoundSyncState.groupKind > kSoundGroupSystem) {
    return nullptr;
  }
  return GetGroup(SoundSyncState.groupKind).FindChannel(SoundSyncState.channelId);
}

void CSoundChannels::EndSync() {
  // Looked up before the flag is cleared, because FindSyncSource returns null once the sync is
  // inactive.
  CSoundChannel* source = FindSyncSource();
  SoundSyncState.active = 0;
  if (source != nullptr) source->SetSuspendWhileMuted(true);
}

bool CSoundChannels::IsBusy(const std::string& names, int32_t mode) {
  if (!SoundEnabled) return false;
  std::vector<std::string> list;
  SplitString(',', names, list);
  bool busy = false;
  for (const std::string& name : list) {
    ForEachDesignated(name, [&](CSoundChannelGroup& group, int32_t id) {
      CSoundChannel* channel = group.FindChannel(id);
      // The walk over a wildcard cannot be cut short, so once busy is true the remaining channels
      // are not asked. A missing channel counts as idle.
      busy = busy || (channel != nullptr && IsChannelBusy(*channel, mode));
    });
    if (busy) return true;
  }
  return false;
}

uint32_t CSoundChannels::GetRemainingTime(const std::string& names, int32_t mode) {
  if (!SoundEnabled) return 0;
  std::vector<std::string> list;
  SplitString(',', names, list);
  uint32_t longest = 0;
  for (const std::string& name : list) {
    ForEachDesignated(name, [&](CSoundChannelGroup& group, int32_t id) {
      if (CSoundChannel* channel = group.FindChannel(id)) longest = std::max(longest, ChannelRemaining(*channel, mode));
    });
    // kUntilStopped is the largest uint32_t, so std::max keeps it and no later name can exceed it.
    if (longest == kUntilStopped) return kUntilStopped;
  }
  return longest;
}

int CSoundChannels::OnMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ACTIVATE && GetSoundSettings().IsAutoMute()) {
    const WORD state = LOWORD(wParam);
    // A nonzero high word means the window is minimised, which counts as inactive even when the
    // state says active.
    if ((state == WA_ACTIVE || state == WA_CLICKACTIVE) && HIWORD(wParam) == 0) {
      SetMutesFromSettings();
    } else {
      for (int32_t kind : kGroupsByNotice) GetGroup(kind).SetMute(true);
    }
  } else if (message == WM_ENGINE_CONFIG_CHANGED) {
    if (wParam >= kPlaySESetting && wParam <= kPlaySystemSetting) {
      // lParam is the play switch, so 0 mutes.
      GetGroup(kGroupsByNotice[wParam - kPlaySESetting]).SetMute(lParam == 0);
    } else if (wParam >= kSEVolumeSetting && wParam <= kSystemVolumeSetting) {
      // For example, 1026 with lParam 50 gives index 2, BGM, at volume 0.5.
      GetGroup(kGroupsByNotice[wParam - kSEVolumeSetting]).SetVolume(static_cast<float>(lParam) * 0.01f);
    }
  }
  return 0;
}

}  // namespace kvq
