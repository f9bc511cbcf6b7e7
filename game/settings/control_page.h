#pragma once

#include "engine/tab_dialog.h"
#include "game/state/key_map.h"

namespace kvq {

// The control page (dialog 247): one list of key functions per input of the
// key map but Enter, whose code only the defaults button changes.
class CControlPage : public CSettingsPage {
 public:
  explicit CControlPage(CKeyMap& keyMap);

  void OnInit(CTabDialog& frame, CDialogWindow& window) override;
  void OnRefresh(CTabDialog& frame, CDialogWindow& window) override;
  void OnApply(CTabDialog& frame, CDialogWindow& window) override;
  bool OnMessage(CTabDialog&, CDialogWindow&, UINT, WPARAM, LPARAM) override { return false; }

 private:
  CKeyMap& m_keyMap;
};

// Adds the listed key functions to a list, each with its code as item data.
void FillKeyFunctionList(CDialogWindow& window, int id);

}  // namespace kvq
