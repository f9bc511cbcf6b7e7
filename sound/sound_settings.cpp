/*
 * Holds one global pointer to the installed settings and falls back to built-in defaults while it
 * is null.
 */
#include "sound/sound_settings.h"

namespace kvq {
namespace {

class CDefaultSoundSettings : public ISoundSettings {
 public:
  bool IsUseSound() const override { return true; }
  bool IsSyncable() const override { return true; }
  bool IsAutoMute() const override { return false; }
  bool IsPlayGroup(int32_t) const override { return true; }
  int32_t GetGroupVolume(int32_t) const override { return 100; }
};

ISoundSettings* g_settings = nullptr;

}  // namespace

// The pointer is only borrowed: the caller keeps the object alive while it is installed and can
// later reinstall the returned one.
ISoundSettings* SetSoundSettings(ISoundSettings* settings) {
  ISoundSettings* previous = g_settings;
  g_settings = settings;
  return previous;
}

const ISoundSettings& GetSoundSettings() {
  static const CDefaultSoundSettings defaults;
  if (g_settings != nullptr) return *g_settings;
  return defaults;
}

}  // namespace kvq
