#pragma once

#include <cstdint>

namespace kvq {

// The channel groups, numbered as the channel-name grammar numbers them.
enum SoundGroupKind : int32_t {
  kSoundGroupAll = 1,
  kSoundGroupSE = 2,
  kSoundGroupBGM = 3,
  kSoundGroupVoice = 4,
  kSoundGroupSystem = 5,
};

// The switches of the system configuration that the sound objects read,
// installed by the engine that owns the configuration.
class ISoundSettings {
 public:
  virtual ~ISoundSettings() = default;
  virtual bool IsUseSound() const = 0;
  virtual bool IsSyncable() const = 0;
  virtual bool IsAutoMute() const = 0;
  // Whether a group (2 to 5) plays, and its volume in percent (0..100).
  virtual bool IsPlayGroup(int32_t kind) const = 0;
  virtual int32_t GetGroupVolume(int32_t kind) const = 0;
};

// The installed settings (null removes them); returns the previous ones.
ISoundSettings* SetSoundSettings(ISoundSettings* settings);
// The installed settings; without any, the configuration's defaults.
const ISoundSettings& GetSoundSettings();

}  // namespace kvq
