#pragma once

#include "engine/tab_dialog.h"
#include "game/state/game_config.h"

namespace kvq {

// The basic page (dialog 227): the music and sound-effect volumes, the screen
// mode and whether stage effects are skipped.
class CBasicPage : public CSettingsPage {
 public:
  // allScreenModes: the list offers every full-screen mode, whatever the
  // display has (the settings tool, which has no display to ask).
  CBasicPage(GameConfigData& game, bool allScreenModes);

  void OnInit(CTabDialog& frame, CDialogWindow& window) override;
  void OnRefresh(CTabDialog& frame, CDialogWindow& window) override;
  void OnApply(CTabDialog& frame, CDialogWindow& window) override;
  bool OnMessage(CTabDialog& frame, CDialogWindow& window, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  GameConfigData& m_game;
  bool m_allScreenModes;
};

}  // namespace kvq
