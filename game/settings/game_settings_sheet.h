#pragma once

#include "engine/tab_dialog.h"

namespace kvq {

// The game's settings dialog. Its only page so far is the system page; the
// game's own pages join it with the game configuration and the key map.
class CGameSettingsSheet : public CTabDialog {
 protected:
  void BuildPages() override;
  void ResetOwnSettings() override {}
};

// Makes the game system's settings command show CGameSettingsSheet.
void InstallSettingsSheet();

}  // namespace kvq
