/*
 * Stands in for the sound settings with plain fields that a test can change at any time, as each
 * query reads them afresh. Construction installs the object and destruction puts the previous
 * settings back, so nested objects must end in reverse order.
 */
#pragma once

#include <map>

#include "sound/sound_settings.h"

namespace kvq {

// Sound settings that a test sets field by field, installed while the
// object lives. They start as the configuration's defaults.
class CFixedSoundSettings : public ISoundSettings {
 public:
  explicit CFixedSoundSettings(bool useSound = true) : m_useSound(useSound), m_previous(SetSoundSettings(this)) {}
  CFixedSoundSettings(const CFixedSoundSettings&) = delete;
  CFixedSoundSettings& operator=(const CFixedSoundSettings&) = delete;
  ~CFixedSoundSettings() override { SetSoundSettings(m_previous); }

  bool IsUseSound() const override { return m_useSound; }
  bool IsSyncable() const override { return m_syncable; }
  bool IsAutoMute() const override { return m_autoMute; }
  // Groups play unless listed as silent, and the volume has no part in this.
  bool IsPlayGroup(int32_t kind) const override { return !m_silentGroups.count(kind); }
  int32_t GetGroupVolume(int32_t kind) const override {
    const auto found = m_volumes.find(kind);
    // A group with no volume set is at 100 percent.
    return found == m_volumes.end() ? 100 : found->second;
  }

  void SetSyncable(bool syncable) { m_syncable = syncable; }
  void SetAutoMute(bool autoMute) { m_autoMute = autoMute; }
  void SetPlayGroup(int32_t kind, bool play) {
    if (play) {
      m_silentGroups.erase(kind);
    } else {
      // Only the key's presence counts; the stored value is not read.
      m_silentGroups[kind] = true;
    }
  }
  void SetGroupVolume(int32_t kind, int32_t percent) { m_volumes[kind] = percent; }

 private:
  bool m_useSound;
  bool m_syncable = true;
  bool m_autoMute = false;
  std::map<int32_t, bool> m_silentGroups;
  std::map<int32_t, int32_t> m_volumes;
  // Declared last, so the object is installed after its other fields are initialised.
  ISoundSettings* m_previous;
};

}  // namespace kvq
