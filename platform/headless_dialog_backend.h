#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/dialog_backend.h"

namespace kvq {

// The dialog back end of tests: each modal run plays one script of steps, as a
// user would work the controls of the shown page and the frame:
//   "check ID"          toggles a check box (WM_COMMAND BN_CLICKED)
//   "press ID"          clicks a button (WM_COMMAND BN_CLICKED)
//   "slide ID POS"      moves a track bar (WM_HSCROLL SB_THUMBPOSITION)
//   "choose ID data N"  selects the combo entry whose item data is N (WM_COMMAND CBN_SELCHANGE)
//   "type ID TEXT"      replaces an edit's text, cut at its limit (WM_COMMAND EN_CHANGE)
//   "scroll ID up|down" clicks an arrow of an up-down scroll bar (WM_VSCROLL)
//   "tab N"             selects tab N (WM_NOTIFY TCN_SELCHANGE)
//   "menu ID"           chooses a command of the frame's window menu (WM_SYSCOMMAND): one the
//                       program added, or SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE
//                       or SC_CLOSE by number, after the menu was initialised (WM_INITMENUPOPUP);
//                       minimising and restoring change the frame's state, closing cancels
// A step on a missing, hidden or disabled control, or one that cannot be read,
// does nothing and is recorded as an error. When the script ends with the
// dialog still open, Escape closes it. A run without a script closes at once.
class CHeadlessDialogBackend : public IDialogBackend {
 public:
  int RunModal(HWND parent, CModalDialog& dialog) override;

  void AddScript(std::vector<std::string> steps) { m_scripts.push_back(std::move(steps)); }
  // The next run fails to show the dialog (RunModal answers -1).
  void FailNextRun() { m_failNext = true; }

  int GetRunCount() const { return m_runs; }
  const std::vector<std::string>& GetErrors() const { return m_errors; }
  // The frame's and the pages' windows as the last run left them.
  const std::vector<CDialogWindow>& GetLastWindows() const { return m_lastWindows; }

 private:
  void RunStep(CModalDialog& dialog, const std::string& step);
  void ChooseMenuCommand(CModalDialog& dialog, const std::string& step, int id);

  std::deque<std::vector<std::string>> m_scripts;
  std::vector<std::string> m_errors;
  std::vector<CDialogWindow> m_lastWindows;
  int m_runs = 0;
  bool m_failNext = false;
};

}  // namespace kvq
