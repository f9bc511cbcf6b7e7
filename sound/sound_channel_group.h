#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "foundation/file_path.h"
#include "sound/sound_channel.h"

namespace kvq {

// The channels of one group (BGM, SE, VOICE or SYSTEM) by their number, with
// the group's volume and mute. Every operation does nothing while sound is
// off for the run (SoundEnabled).
class CSoundChannelGroup {
 public:
  explicit CSoundChannelGroup(int32_t kind) : m_kind(kind) {}
  CSoundChannelGroup(const CSoundChannelGroup&) = delete;
  CSoundChannelGroup& operator=(const CSoundChannelGroup&) = delete;
  virtual ~CSoundChannelGroup() = default;

  int32_t GetKind() const { return m_kind; }
  float GetVolume() const { return m_volume; }
  bool IsMuted() const { return m_mute; }

  bool HasChannel(int32_t id);
  CSoundChannel* FindChannel(int32_t id);
  bool IsChannelPlaying(int32_t id);
  void StopChannel(int32_t id);
  void CreateChannel(int32_t id);
  void RemoveChannel(int32_t id);
  // Takes a channel prepared outside any group.
  void ReplaceChannel(int32_t id, std::unique_ptr<CSoundChannel> channel);
  void ClearAll();
  void Load(int32_t id, const CFilePath& path);
  // An effect sound; asked again within the replay guard it plays once.
  void Play(int32_t id, bool looping, float volume, float pan, float frequency);
  void Apply(int32_t id, CSoundSubInstruction& sub);
  void Update(uint32_t ms);
  void SetMute(bool mute);
  void SetVolume(float volume);

  // Visits every channel in ascending number; the visit may remove the channel it is given.
  template <typename Visit>
  void ForEachChannel(Visit visit) {
    for (auto it = m_channels.begin(); it != m_channels.end();) {
      auto current = it++;
      visit(current->first, *current->second.channel);
    }
  }

 private:
  struct CEntry {
    std::unique_ptr<CSoundChannel> channel;
    int32_t replayGuard = 0;  // ms during which Play passes this channel by
  };

  CEntry& Attach(int32_t id, std::unique_ptr<CSoundChannel> channel);

  int32_t m_kind;
  std::map<int32_t, CEntry> m_channels;
  int32_t m_replayGuardTime = 17;
  float m_volume = 1.0f;
  bool m_mute = false;
};

}  // namespace kvq
