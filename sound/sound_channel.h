#pragma once

#include <cstdint>
#include <memory>

#include "foundation/file_path.h"
#include "sound/sound.h"
#include "sound/sound_sub_instruction.h"

namespace kvq {

class CSoundChannelGroup;

// The frame clock's sound sync: at most one channel is its source.
struct CSoundSyncState {
  uint8_t active = 0;
  int32_t groupKind = 0;
  int32_t channelId = 0;
  int32_t lastPosition = 0;  // ms
};
extern CSoundSyncState SoundSyncState;

// One named channel: a sound with its own volume, pan, frequency and fades.
class CSoundChannel {
 public:
  // A synchronised play follows a sound for this long at least.
  static constexpr uint32_t kSyncWindowMs = 2000;

  CSoundChannel() = default;
  CSoundChannel(const CSoundChannel&) = delete;
  CSoundChannel& operator=(const CSoundChannel&) = delete;
  virtual ~CSoundChannel();

  // 0, or 3 when reading the file failed and the player chose to go on.
  int Load(const CFilePath& path, bool oneShot = false);
  void Play(bool sync = false);
  void Stop();
  void Pause();
  void Resume();
  void Close();

  int32_t SetVolume(float volume);
  int32_t SetGroupVolume(float volume);
  int32_t SetMuted(bool muted);
  int32_t SetPan(float pan);
  // A ratio of the sound's own rate; -1 with nothing loaded.
  int32_t SetFrequency(float ratio);
  void SetLooping(bool looping) { m_sound.SetLooping(looping); }
  void SetSuspendWhileMuted(bool suspend) { m_sound.SetSuspendWhileMuted(suspend); }

  void ApplySubInstruction(CSoundSubInstruction& sub);
  void UpdateFades(uint32_t ms);
  bool HasVolumeFade() const { return m_volumeFade != nullptr; }
  bool HasPanFade() const { return m_panFade != nullptr; }
  bool HasFrequencyFade() const { return m_frequencyFade != nullptr; }
  uint32_t GetVolumeFadeRemaining() const { return m_volumeFade ? m_volumeFade->GetRemaining() : 0; }
  uint32_t GetPanFadeRemaining() const { return m_panFade ? m_panFade->GetRemaining() : 0; }
  uint32_t GetFrequencyFadeRemaining() const { return m_frequencyFade ? m_frequencyFade->GetRemaining() : 0; }

  void BeginSync();
  void EndSyncIfSource();

  float GetVolume() const { return m_volume; }
  float GetGroupVolume() const { return m_groupVolume; }
  float GetPan() const { return m_pan; }
  float GetFrequency() const { return m_frequency; }
  bool IsPlaying() const { return m_playing; }
  bool IsMuted() const { return m_muted; }
  int32_t GetId() const { return m_id; }
  CSoundChannelGroup* GetGroup() const { return m_group; }
  void SetGroup(CSoundChannelGroup* group, int32_t id);
  CSound& GetSound() { return m_sound; }

 private:
  int32_t ApplyVolume();
  void ResetLevels();

  float m_pan = 0.0f;
  float m_frequency = 1.0f;
  float m_groupVolume = 1.0f;
  float m_volume = 1.0f;
  bool m_playing = false;
  bool m_muted = false;
  CSound m_sound;
  std::unique_ptr<CSoundSubInstruction> m_volumeFade;
  std::unique_ptr<CSoundSubInstruction> m_panFade;
  std::unique_ptr<CSoundSubInstruction> m_frequencyFade;
  int32_t m_id = -1;
  CSoundChannelGroup* m_group = nullptr;
};

}  // namespace kvq
