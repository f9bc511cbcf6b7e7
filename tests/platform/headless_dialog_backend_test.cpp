/*
 * Plays scripted steps against a modal dialog that needs no screen, and checks both the state the
 * controls end in and the messages the handler receives. Each test prepares the frame and page,
 * then calls Run, which queues the script and starts the dialog. The recorder logs every message
 * and ends the dialog on OK or Cancel, which gives Run its answer. Afterwards the backend reports
 * refused steps and the last windows, the frame at index 0 and the page at 1.
 */
#include "platform/headless_dialog_backend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvq {
namespace {

const CDialogTemplate& TestFrame() {
  static const CDialogTemplate dialog{
      10, "frame", 100, 100, {{50, DialogItemKind::Tab, "", 0, 0, 100, 80}, {IDOK, DialogItemKind::Button, "OK", 0, 85, 30, 10}}};
  return dialog;
}

const CDialogTemplate& TestPage() {
  static const CDialogTemplate dialog{11, "", 90, 70,
                                      {{1213, DialogItemKind::CheckBox, "c", 0, 0, 50, 10},
                                       {1215, DialogItemKind::TrackBar, "", 0, 12, 50, 10},
                                       {1212, DialogItemKind::ComboBox, "", 0, 24, 50, 10},
                                       {1289, DialogItemKind::Edit, "", 0, 36, 20, 10},
                                       {1290, DialogItemKind::UpDown, "", 20, 36, 5, 10}}};
  return dialog;
}

struct CMessage {
  const CDialogWindow* window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Records every message; OK ends the dialog with IDOK, IDCANCEL with IDCANCEL.
class CRecorder : public IDialogHandler {
 public:
  void OnDialogMessage(CDialogWindow& window, UINT message, WPARAM wParam, LPARAM lParam) override {
    messages.push_back({&window, message, wParam, lParam});
    // The low word of wParam is the control id and the high word the notification code, so a
    // button click and the plain IDCANCEL at the script's end both match here.
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) window.EndDialog(LOWORD(wParam));
  }
  std::vector<CMessage> messages;
};

class HeadlessDialogBackend : public ::testing::Test {
 protected:
  // The dialog holds pointers to the fixture's windows and recorder, so controls must be set up
  // before this call. The 50 is the id of the frame's tab control.
  int Run(std::vector<std::string> steps) {
    backend.AddScript(std::move(steps));
    CModalDialog dialog{&frame, {&page}, 50, &recorder, {}, {}};
    return backend.RunModal(nullptr, dialog);
  }

  CHeadlessDialogBackend backend;
  CRecorder recorder;
  CDialogWindow frame{TestFrame()};
  CDialogWindow page{TestPage()};
};

TEST_F(HeadlessDialogBackend, StepsWorkTheControlsAndSendTheirMessages) {
  page.Find(1215)->rangeMax = 50;
  // The step "choose 1212 data 6" looks for the value attached to an entry, not its position: 6
  // belongs to "b", so the selected index becomes 1.
  page.Find(1212)->entries = {{"a", 3}, {"b", 6}};
  page.Find(1289)->textLimit = 4;
  const std::string minimize = "menu " + std::to_string(SC_MINIMIZE);
  EXPECT_EQ(Run({"check 1213", "slide 1215 40", "slide 1215 90", "choose 1212 data 6", "type 1289 12345",
                 "scroll 1290 down", "tab 0", minimize, "press 1"}),
            IDOK);
  EXPECT_TRUE(backend.GetErrors().empty());
  const CDialogWindow& after = backend.GetLastWindows().at(1);
  EXPECT_TRUE(after.Find(1213)->checked);
  EXPECT_EQ(after.Find(1215)->position, 50) << "a track bar keeps to its range";
  EXPECT_EQ(after.Find(1212)->selected, 1);
  EXPECT_EQ(after.Find(1289)->text, "1234") << "an edit takes no more than its limit";
  EXPECT_TRUE(backend.GetLastWindows().at(0).IsMinimized());

  // Nine steps make ten messages, because the menu step opens the menu before sending its command;
  // the two from opening the dialog bring the total to twelve. Controls on the page report to the
  // page, while the tab, menu and OK button report to the frame. The second slide carries 50, the
  // limited position, not the 90 asked for.
  const std::vector<CMessage> expected = {
      {&frame, WM_INITDIALOG, 0, 0},
      {&frame, WM_INITMENUPOPUP, 0, MAKELPARAM(0, 1)},  // before the frame shows
      {&page, WM_COMMAND, MAKEWPARAM(1213, BN_CLICKED), 0},
      {&page, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 40), 1215},
      {&page, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 50), 1215},
      {&page, WM_COMMAND, MAKEWPARAM(1212, CBN_SELCHANGE), 0},
      {&page, WM_COMMAND, MAKEWPARAM(1289, EN_CHANGE), 0},
      {&page, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 1290},
      {&frame, WM_NOTIFY, 50, TCN_SELCHANGE},
      {&frame, WM_INITMENUPOPUP, 0, MAKELPARAM(0, 1)},
      {&frame, WM_SYSCOMMAND, SC_MINIMIZE, 0},
      {&frame, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0},
  };
  // Stops the test on a wrong count, so the loop cannot index past the recorded messages.
  ASSERT_EQ(recorder.messages.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(recorder.messages[i].window, expected[i].window) << i;
    EXPECT_EQ(recorder.messages[i].message, expected[i].message) << i;
    EXPECT_EQ(recorder.messages[i].wParam, expected[i].wParam) << i;
    EXPECT_EQ(recorder.messages[i].lParam, expected[i].lParam) << i;
  }
}

TEST_F(HeadlessDialogBackend, UnusableStepsAreRecordedAndTheEndOfTheScriptIsEscape) {
  page.Find(1213)->enabled = false;
  page.Find(1212)->entries = {{"a", 3}};
  frame.EnableWindowCommand(SC_SIZE, false);
  // Each step fails for its own reason: a disabled box, an unknown control, a value no entry has,
  // a slide on a check box, an unknown direction, a tab that does not exist, a missing id, and the
  // two menu commands. The run still goes on to the next step.
  EXPECT_EQ(Run({"check 1213", "press 999", "choose 1212 data 6", "slide 1213 4", "scroll 1290 sideways", "tab 7",
                 "check", "menu " + std::to_string(SC_SIZE), "menu 2000"}),
            IDCANCEL);
  EXPECT_EQ(backend.GetErrors().size(), 9u) << "a disabled window command, a command the menu lacks";
  EXPECT_FALSE(backend.GetLastWindows().at(1).Find(1213)->checked);
  // The five are WM_INITDIALOG, the menu message at opening, one menu message for each of the two
  // menu steps, and the closing IDCANCEL at index 4.
  ASSERT_EQ(recorder.messages.size(), 5u) << "the menu opened before each refused command";
  EXPECT_EQ(recorder.messages[4].wParam, MAKEWPARAM(IDCANCEL, 0));
}

TEST_F(HeadlessDialogBackend, AHiddenPageTakesNoStepsAndAFailedRunAnswersMinusOne) {
  page.SetVisible(false);
  Run({"check 1213"});
  EXPECT_EQ(backend.GetErrors().size(), 1u);
  backend.FailNextRun();
  EXPECT_EQ(Run({}), -1);
  // The failed run counts as well as the one before it.
  EXPECT_EQ(backend.GetRunCount(), 2);
}

}  // namespace
}  // namespace kvq
