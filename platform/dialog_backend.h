#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/dialog_window.h"

namespace kvq {

// Receives the messages of a modal dialog's windows: WM_INITDIALOG (to the
// frame, once, before it is shown), WM_COMMAND (wParam: control id and
// notification), WM_HSCROLL and WM_VSCROLL (wParam: scroll code and position;
// lParam: the control's id, as there are no control windows here) and
// WM_NOTIFY (wParam: the tab control's id, lParam: TCN_SELCHANGE),
// WM_INITMENUPOPUP (to the frame, lParam MAKELPARAM(0, TRUE): its window menu is
// about to open; also before the frame is first shown, so that the toolkit's
// window follows the commands' states) and WM_SYSCOMMAND (wParam: the command
// of the frame's window menu).
class IDialogHandler {
 public:
  virtual ~IDialogHandler() = default;
  virtual void OnDialogMessage(CDialogWindow& window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

// A frame and the pages that its tab control shows, one per tab, in the tab
// control's display area (no tab control: no pages).
struct CModalDialog {
  CDialogWindow* frame = nullptr;
  std::vector<CDialogWindow*> pages;
  int tabControlId = 0;
  IDialogHandler* handler = nullptr;
  // Commands (id, UTF-8 label) that the frame's window menu adds after a
  // separator. The window manager offers no such menu here: a right click on
  // the frame opens them.
  std::vector<std::pair<int, std::string>> windowMenu;
  // The frame window's class; empty: the toolkit's own.
  std::string windowClass;
};

// Runs dialogs modally: the toolkit's window, or a script in tests.
class IDialogBackend {
 public:
  virtual ~IDialogBackend() = default;
  // Shows the dialog over the parent until the frame ends; its result, or -1
  // when the dialog cannot be shown. Escape and the window's close box send
  // WM_COMMAND IDCANCEL to the frame.
  virtual int RunModal(HWND parent, CModalDialog& dialog) = 0;
};

void SetDialogBackend(std::unique_ptr<IDialogBackend> backend);
// Null when none is installed.
IDialogBackend* GetDialogBackend();

// A message to the window's handler as the back end delivers it.
void SendDialogMessage(const CModalDialog& dialog, CDialogWindow& window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace kvq
