#pragma once

#include "sound/sound_settings.h"

namespace kvq {

// Sound settings with fixed answers, installed while the object lives.
class CFixedSoundSettings : public ISoundSettings {
 public:
  explicit CFixedSoundSettings(bool useSound) : m_useSound(useSound), m_previous(SetSoundSettings(this)) {}
  CFixedSoundSettings(const CFixedSoundSettings&) = delete;
  CFixedSoundSettings& operator=(const CFixedSoundSettings&) = delete;
  ~CFixedSoundSettings() override { SetSoundSettings(m_previous); }

  bool IsUseSound() const override { return m_useSound; }

 private:
  bool m_useSound;
  ISoundSettings* m_previous;
};

}  // namespace kvq
