#pragma once

#include "engine/tab_dialog.h"
#include "game/state/game_config.h"

namespace kvq {

// The extended page (dialog 249): the base frame rate, the game speed, the
// skip wait, the display and play switches and the confirmation switches.
// Every value is taken as its control changes.
class CExtendedPage : public CSettingsPage {
 public:
  explicit CExtendedPage(GameConfigData& game);

  void OnInit(CTabDialog& frame, CDialogWindow& window) override;
  void OnRefresh(CTabDialog& frame, CDialogWindow& window) override;
  void OnApply(CTabDialog&, CDialogWindow&) override {}
  bool OnMessage(CTabDialog& frame, CDialogWindow& window, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  GameConfigData& m_game;
};

}  // namespace kvq
