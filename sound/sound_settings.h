#pragma once

namespace kvq {

// The switches of the system configuration that the sound objects read,
// installed by the engine that owns the configuration.
class ISoundSettings {
 public:
  virtual ~ISoundSettings() = default;
  virtual bool IsUseSound() const = 0;
};

// The installed settings (null removes them); returns the previous ones.
ISoundSettings* SetSoundSettings(ISoundSettings* settings);
// The installed settings; without any, the configuration's defaults.
const ISoundSettings& GetSoundSettings();

}  // namespace kvq
