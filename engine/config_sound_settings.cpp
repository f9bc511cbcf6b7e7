/*
 * Answers the sound objects' questions from the system configuration at the moment they are asked,
 * so no setting is cached here. The constructor installs the object with SetSoundSettings and
 * keeps the settings it replaced, which the destructor puts back. Nested objects must therefore
 * end in the reverse order of their creation.
 */
#include "engine/config_sound_settings.h"

#include "engine/system_config.h"

namespace kvq {
namespace {

constexpr int32_t kFullVolume = 100;

// Where the configuration keeps a sound group's switch and volume.
struct GroupSettings {
  // The two members below are pointers to getters, not values; they are called on m_config at each
  // query.
  int32_t kind;
  bool (CSystemConfig::*isPlay)() const;
  int32_t (CSystemConfig::*volume)() const;
};

// A group missing from this table counts as switched on at full volume, so a group with its own
// settings needs a row.
constexpr GroupSettings kGroupSettings[] = {
    {kSoundGroupSE, &CSystemConfig::IsPlaySE, &CSystemConfig::GetSEVolume},
    {kSoundGroupBGM, &CSystemConfig::IsPlayBGM, &CSystemConfig::GetBGMVolume},
    {kSoundGroupVoice, &CSystemConfig::IsPlayVoice, &CSystemConfig::GetVoiceVolume},
    {kSoundGroupSystem, &CSystemConfig::IsPlaySystem, &CSystemConfig::GetSystemVolume},
};

// Null for a kind without settings of its own, which always plays at full volume.
const GroupSettings* FindGroupSettings(int32_t kind) {
  for (const GroupSettings& group : kGroupSettings)
    if (group.kind == kind) return &group;
  return nullptr;
}

}  // namespace

CConfigSoundSettings::CConfigSoundSettings(const CSystemConfig& config)
    : m_config(config), m_previous(SetSoundSettings(this)) {}

CConfigSoundSettings::~CConfigSoundSettings() { SetSoundSettings(m_previous); }

bool CConfigSoundSettings::IsUseSound() const { return m_config.IsUseSound(); }
bool CConfigSoundSettings::IsSyncable() const { return m_config.IsSyncable(); }
bool CConfigSoundSettings::IsAutoMute() const { return m_config.IsAutoMute(); }

bool CConfigSoundSettings::IsPlayGroup(int32_t kind) const {
  const GroupSettings* group = FindGroupSettings(kind);
  // The null test comes first, so the getter is called only through a row that was found.
  return group == nullptr || (m_config.*group->isPlay)();
}

int32_t CConfigSoundSettings::GetGroupVolume(int32_t kind) const {
  const GroupSettings* group = FindGroupSettings(kind);
  return group == nullptr ? kFullVolume : (m_config.*group->volume)();
}

}  // namespace kvq
