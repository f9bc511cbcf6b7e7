#pragma once

#include "engine/game_settings_dialog.h"
#include "game/settings/game_settings_sheet.h"

namespace kvq {

// The settings sheet as the game's settings command runs it: over the game's
// own settings and key map, which take the edits back after OK and are then
// saved to UserData/KXConfig.ini and UserData/KXKeyMap.dat.
class CGameSettingsCommand : public IGameSettingsDialog {
 public:
  int Run(HWND parent, const CSystemConfig& config) override;
  const SystemConfigValues& GetSettings() override { return m_sheet.GetSettings(); }
  void ApplyGameSettings() override;
  void SaveGameSettings() override;

 private:
  CGameSettingsSheet m_sheet;
};

// Makes the game system's settings command show the sheet.
void InstallSettingsSheet();

}  // namespace kvq
