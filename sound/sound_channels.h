#pragma once

#include <cstdint>
#include <string>

#include "foundation/message_listener.h"
#include "script/values/sound_channel_status.h"
#include "sound/sound_channel_group.h"
#include "sound/sound_settings.h"

namespace kvq {

// What a wait on sounds waits for.
enum SoundWaitMode : int32_t {
  kSoundWaitAll = 1,
  kSoundWaitPlay = 2,
  kSoundWaitVolume = 3,
  kSoundWaitPan = 4,
  kSoundWaitFrequency = 5,
};

// The four channel groups that every screen shares, addressed by channel
// names: "BGM3", "SE*" (every channel of a group), "*" (every channel), and
// comma lists of them. The groups follow the configuration's volumes and
// mutes, and the window's activation when sound mutes with it.
class CSoundChannels : public CMessageListener, public CSoundChannelStatus {
 public:
  // The all-ones remaining time: until the sound is stopped.
  static constexpr uint32_t kUntilStopped = 0xFFFFFFFF;

  CSoundChannels();
  ~CSoundChannels() override;

  int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  void Start();
  void Update(uint32_t ms);
  void ClearAll();
  void Shutdown();

  // (kind, id): id -1 for every channel of the kind; a name outside the
  // grammar is an "Internal Error".
  static void ParseChannelName(const std::string& name, int32_t& kind, int32_t& id);
  // Reads every name of a comma list as Apply does, refusing what it refuses.
  static void CheckNames(const std::string& names);
  // None for wildcards and missing channels.
  CSoundChannel* FindChannel(const std::string& name);
  void Apply(const std::string& names, CSoundSubInstruction& sub);
  bool IsBusy(const std::string& names, int32_t mode) override;
  uint32_t GetRemainingTime(const std::string& names, int32_t mode);
  uint32_t GetRestTime(const std::string& names, int32_t mode) override { return GetRemainingTime(names, mode); }
  void PlaySystemSound(const CFilePath& path) override;
  void PlayTypingSound(const CFilePath& path) override;
  void PlaySoundMark(const CFilePath& path) override;
  // Ends the frame clock's sound sync; its source channel may suspend while muted again.
  void EndSync();
  // The channel the sound sync follows; none while the sync is off or its channel is gone.
  CSoundChannel* FindSyncSource();

  // 2 SE, 3 BGM, 4 VOICE, 5 SYSTEM.
  CSoundChannelGroup& GetGroup(int32_t kind);

 private:
  // The groups a kind names, in the order BGM, SE, VOICE, SYSTEM for all.
  template <typename Visit>
  void ForEachGroup(int32_t kind, Visit visit);
  // Each channel id that a name of a comma list designates, with its group: the id the name
  // gives (whether the group has that channel or not), or every channel of a wildcard's groups.
  template <typename Visit>
  void ForEachDesignated(const std::string& name, Visit visit);
  void SetMutesFromSettings();

  CSoundChannelGroup m_bgm{kSoundGroupBGM};
  CSoundChannelGroup m_se{kSoundGroupSE};
  CSoundChannelGroup m_system{kSoundGroupSystem};
  CSoundChannelGroup m_voice{kSoundGroupVoice};
};

}  // namespace kvq
