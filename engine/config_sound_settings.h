#pragma once

#include "sound/sound_settings.h"

namespace kvq {

class CSystemConfig;

// The sound objects' switches read from the system configuration, installed while it lives.
class CConfigSoundSettings : public ISoundSettings {
 public:
  explicit CConfigSoundSettings(const CSystemConfig& config);
  ~CConfigSoundSettings() override;
  CConfigSoundSettings(const CConfigSoundSettings&) = delete;
  CConfigSoundSettings& operator=(const CConfigSoundSettings&) = delete;

  bool IsUseSound() const override;
  bool IsSyncable() const override;
  bool IsAutoMute() const override;
  bool IsPlayGroup(int32_t kind) const override;
  int32_t GetGroupVolume(int32_t kind) const override;

 private:
  const CSystemConfig& m_config;
  ISoundSettings* m_previous;
};

}  // namespace kvq
