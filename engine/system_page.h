#pragma once

#include "engine/tab_dialog.h"

namespace kvq {

// The settings page of the system configuration (dialog 258): the window,
// internal and sound switches and the window size.
class CSystemPage : public CSettingsPage {
 public:
  CSystemPage();

  void OnInit(CTabDialog& frame, CDialogWindow& window) override;
  void OnRefresh(CTabDialog& frame, CDialogWindow& window) override;
  void OnApply(CTabDialog& frame, CDialogWindow& window) override;
  bool OnMessage(CTabDialog& frame, CDialogWindow& window, UINT message, WPARAM wParam, LPARAM lParam) override;
};

}  // namespace kvq
