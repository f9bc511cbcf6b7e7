#pragma once

#include <cstdint>

namespace kvq {

class CFilePath;

// The game's own settings, in the order of their indexes (GameSettingIndex),
// which the notifications of a change carry.
struct GameConfigData {
  bool IsUseEffect = true;
  float GameSpeed = 1.0f;  // 0.5 to 32
  int32_t SkipWait = 1000;  // milliseconds, 0 to 10000
  bool IsSaveAuto = false;
  bool IsValidShortSkip = false;
  bool IsHideControl = false;
  bool IsCautionSave = true;
  bool IsCautionLoad = true;
  bool IsCautionOverwrite = true;
  bool IsCautionDelete = true;
  bool IsCautionEndGame = true;
  bool IsCautionGoTitle = true;
  bool IsCautionGoGallery = true;
  bool IsCautionQuickLoad = true;
  bool IsCautionReturn = true;
  bool IsCautionRestart = true;
  bool IsCautionBefore = true;
  bool IsCautionPlayScene = true;
  bool IsCautionPlaySerial = true;

  bool operator==(const GameConfigData&) const = default;
};

// Game settings indexes 0 to 18: the first six, then the thirteen cautions.
inline constexpr int kGameSettingCount = 19;
inline constexpr int kGameSettingFirstCaution = 6;

// Tells the main window that game setting index now has value
// (WM_ENGINE_CONFIG_CHANGED, below the system settings' ids 1000 to 1027).
void NotifyGameSettingChanged(int32_t index, int32_t value);

// The game settings kept in UserData/KXConfig.ini ("key<TABs>= value" lines).
class CGameConfig {
 public:
  CGameConfig() = default;
  virtual ~CGameConfig() = default;

  bool IsUseEffect() const { return m_data.IsUseEffect; }
  float GetGameSpeed() const { return m_data.GameSpeed; }
  int32_t GetSkipWait() const { return m_data.SkipWait; }
  bool IsSaveAuto() const { return m_data.IsSaveAuto; }
  bool IsValidShortSkip() const { return m_data.IsValidShortSkip; }
  bool IsHideControl() const { return m_data.IsHideControl; }
  bool IsCautionSave() const { return m_data.IsCautionSave; }
  bool IsCautionLoad() const { return m_data.IsCautionLoad; }
  bool IsCautionOverwrite() const { return m_data.IsCautionOverwrite; }
  bool IsCautionDelete() const { return m_data.IsCautionDelete; }
  bool IsCautionEndGame() const { return m_data.IsCautionEndGame; }
  bool IsCautionGoTitle() const { return m_data.IsCautionGoTitle; }
  bool IsCautionGoGallery() const { return m_data.IsCautionGoGallery; }
  bool IsCautionQuickLoad() const { return m_data.IsCautionQuickLoad; }
  bool IsCautionReturn() const { return m_data.IsCautionReturn; }
  bool IsCautionRestart() const { return m_data.IsCautionRestart; }
  bool IsCautionBefore() const { return m_data.IsCautionBefore; }
  bool IsCautionPlayScene() const { return m_data.IsCautionPlayScene; }
  bool IsCautionPlaySerial() const { return m_data.IsCautionPlaySerial; }

  // Stores the switch and notifies index 0.
  void SetUseEffect(bool use);
  void CopyTo(GameConfigData& data) const { data = m_data; }
  // Takes the settings sheet's record: the first six settings are notified
  // every time, a caution only when it changed.
  void Apply(const GameConfigData& data);
  void Clamp();

  // Defaults, then every known key the file holds; 0, or 1 when the file
  // cannot be loaded (the defaults stay).
  int Read(const CFilePath& path);
  // Replaces the file whole; 0, or 1 (after a save-error box) when it cannot
  // be created or a line cannot be written, the old file then untouched.
  int Write(const CFilePath& path);

 private:
  GameConfigData m_data;
};

}  // namespace kvq
