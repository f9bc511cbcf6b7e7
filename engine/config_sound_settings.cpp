#include "engine/config_sound_settings.h"

#include "engine/system_config.h"

namespace kvq {

CConfigSoundSettings::CConfigSoundSettings(const CSystemConfig& config)
    : m_config(config), m_previous(SetSoundSettings(this)) {}

CConfigSoundSettings::~CConfigSoundSettings() { SetSoundSettings(m_previous); }

bool CConfigSoundSettings::IsUseSound() const { return m_config.IsUseSound(); }
bool CConfigSoundSettings::IsSyncable() const { return m_config.IsSyncable(); }
bool CConfigSoundSettings::IsAutoMute() const { return m_config.IsAutoMute(); }

bool CConfigSoundSettings::IsPlayGroup(int32_t kind) const {
  switch (kind) {
    case kSoundGroupSE:
      return m_config.IsPlaySE();
    case kSoundGroupBGM:
      return m_config.IsPlayBGM();
    case kSoundGroupVoice:
      return m_config.IsPlayVoice();
    case kSoundGroupSystem:
      return m_config.IsPlaySystem();
    default:
      return true;
  }
}

int32_t CConfigSoundSettings::GetGroupVolume(int32_t kind) const {
  switch (kind) {
    case kSoundGroupSE:
      return m_config.GetSEVolume();
    case kSoundGroupBGM:
      return m_config.GetBGMVolume();
    case kSoundGroupVoice:
      return m_config.GetVoiceVolume();
    case kSoundGroupSystem:
      return m_config.GetSystemVolume();
    default:
      return 100;
  }
}

}  // namespace kvq
