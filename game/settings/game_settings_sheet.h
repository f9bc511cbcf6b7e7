#pragma once

#include "engine/tab_dialog.h"
#include "game/state/game_config.h"
#include "game/state/key_map.h"

namespace kvq {

// The game's settings dialog: the basic, extended and control pages and the
// system page, editing copies of the system configuration, the game settings
// and the key map that the caller takes back after OK.
class CGameSettingsSheet : public CTabDialog {
 public:
  // Copies the game settings and the key map in and runs the dialog: IDOK,
  // IDCANCEL, or -1 after an error box when it cannot be shown.
  int Run(HWND parent, const CSystemConfig& config, const CGameConfig& game, const CKeyMap& keyMap);

  // The mode list offers every full-screen mode, whatever the display has.
  void OfferEveryScreenMode() { m_allScreenModes = true; }

  const GameConfigData& GetGameSettings() const { return m_game; }
  const CKeyMap& GetKeyMap() const { return m_keyMap; }

 protected:
  void BuildPages() override;
  void ResetOwnSettings() override;

 private:
  GameConfigData m_game;
  CKeyMap m_keyMap;
  bool m_allScreenModes = false;
};

}  // namespace kvq
