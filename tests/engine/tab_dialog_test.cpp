/*
 * Drives the tabbed settings dialog and the text viewer through scripted steps on a headless
 * backend. A test queues its steps, runs the dialog to its end, then checks the returned button,
 * the sheet's copy of the settings and the windows recorded from the latest run. Window 0 is the
 * frame or the viewer itself, and a sheet's pages follow from window 1. The configuration is
 * filled before each test, and changes to it have to be made before the sheet runs.
 */
#include "engine/tab_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/system_page.h"
#include "engine/text_viewer_dialog.h"
#include "foundation/file_path.h"
#include "resources/dialogs.h"
#include "tests/support/headless_dialogs.h"
#include "tests/support/headless_window.h"
#include "tests/support/temp_game_folder.h"

namespace kvq {
namespace {

// The frame with the system page (twice when asked), counting its own resets.
class CTestSheet : public CTabDialog {
 public:
  explicit CTestSheet(int pages = 1) : m_pageCount(pages) {}
  int resets = 0;

 protected:
  void BuildPages() override {
    // With two pages the recorded windows are the frame at 0 and the pages at 1 and 2, so tab n
    // shows window n + 1.
    for (int i = 0; i < m_pageCount; ++i) AddPage(std::make_unique<CSystemPage>());
  }
  void ResetOwnSettings() override { ++resets; }

 private:
  int m_pageCount;
};

class TabDialog : public ::testing::Test {
 protected:
  // Diagnosis off and an unlocked 1024 x 700 give the steps something to change: ticking 1013
  // turns a value on, and the size edits accept typing.
  TabDialog() {
    SystemConfigValues values = config.GetValues();
    values.ScreenKind = kScreenFull800x32;
    values.IsDiagnosis = false;
    values.Width = 1024;
    values.Height = 700;
    values.IsLockWindowSize = false;
    config.SetValues(values);
  }

  int Run(CTabDialog& sheet, std::vector<std::string> steps) {
    // The script has to be queued before the sheet runs. With no steps at all the sheet ends with
    // IDCANCEL.
    dialogs.Backend().AddScript(std::move(steps));
    return sheet.Run(nullptr, config);
  }
  const CDialogWindow& Page() { return dialogs.Backend().GetLastWindows().at(1); }

  // Records the message boxes shown when a dialog cannot be created.
  CHeadlessWindowScope window;
  CHeadlessDialogScope dialogs;
  CSystemConfig config;
};

TEST_F(TabDialog, TheDefaultsButtonResetsEverythingButTheScreenKind) {
  CTestSheet sheet;
  ASSERT_EQ(Run(sheet, {"press 3", "press 1"}), IDOK);
  SystemConfigValues expected{};
  SetSystemConfigDefaults(expected);
  expected.ScreenKind = kScreenFull800x32;
  SystemConfigValues& got = sheet.GetSettings();
  // Taken from the result so that this one field cannot fail the comparison of the whole structure
  // below.
  expected.ReservedReal = got.ReservedReal;
  EXPECT_EQ(std::memcmp(&got, &expected, sizeof expected), 0);
  EXPECT_EQ(sheet.resets, 1);
  // The fixture had switched diagnosis off, so the tick proves that the page was refilled after
  // the reset.
  EXPECT_TRUE(Page().Find(1013)->checked) << "the page shows the defaults";
}

TEST_F(TabDialog, ThePageShowsAndEditsTheCopyOfTheConfiguration) {
  CTestSheet sheet;
  // Order matters: 1016 locks the size, so the edits come first. Height goes from 700, stays there
  // on "abc", and drops to 699 with the arrow. The refused step is recorded as an error and the
  // script still goes on to OK.
  ASSERT_EQ(Run(sheet, {"check 1013", "check 1015", "type 1289 12345", "type 1226 abc", "scroll 1224 up",
                        "check 1016", "type 1289 5", "press 1"}),
            IDOK);
  const SystemConfigValues& got = sheet.GetSettings();
  EXPECT_TRUE(got.IsDiagnosis);
  EXPECT_FALSE(got.IsUseSound) << "1015 is ticked to switch sound off";
  EXPECT_EQ(got.Width, 1234) << "a fifth digit cannot be typed";
  EXPECT_EQ(got.Height, 699) << "text that is no number is ignored; the up arrow lowers the value";
  EXPECT_TRUE(got.IsLockWindowSize);
  EXPECT_EQ(dialogs.Backend().GetErrors(), std::vector<std::string>{"type 1289 5"}) << "a locked size cannot be edited";
  EXPECT_FALSE(Page().Find(1290)->enabled);
  EXPECT_EQ(Page().Find(1226)->text, "699");
  EXPECT_EQ(config.GetWidth(), 1024) << "the configuration itself is untouched";
}

// BackSpace down to an empty edit and a new number typed, one key at a time: the empty edit
// stays empty, and a size left empty keeps its last value.
TEST_F(TabDialog, ASizeEditCanBeEmptiedAndRetyped) {
  CTestSheet sheet;
  // Width follows each number: 80, 8, still 8 while empty, then 1, 10, 102 and 1024. Height
  // becomes 6 and keeps it when emptied.
  ASSERT_EQ(Run(sheet, {"type 1289 80", "type 1289 8", "type 1289", "type 1289 1", "type 1289 10",
                        "type 1289 102", "type 1289 1024", "type 1226 6", "type 1226", "press 1"}),
            IDOK);
  EXPECT_EQ(sheet.GetSettings().Width, 1024);
  EXPECT_EQ(sheet.GetSettings().Height, 6) << "an edit left empty keeps the last value";
  EXPECT_EQ(Page().Find(1226)->text, "") << "not written back while the player types";
  EXPECT_TRUE(dialogs.Backend().GetErrors().empty());
}

TEST_F(TabDialog, TheSizeArrowsStopAtTheirLimits) {
  SystemConfigValues values = config.GetValues();
  values.Width = 9999;
  config.SetValues(values);
  CTestSheet sheet;
  // Down raises and up lowers, so one more step would give 10000, too long for the four-digit
  // edit, and -1.
  ASSERT_EQ(Run(sheet, {"scroll 1290 down", "type 1226 0", "scroll 1224 up", "press 1"}), IDOK);
  EXPECT_EQ(sheet.GetSettings().Width, 9999);
  EXPECT_EQ(sheet.GetSettings().Height, 0);
}

TEST_F(TabDialog, CancelEndsTheDialogAndTheDialogReopensOnTheLastTab) {
  CTestSheet first(2);
  // The chosen tab outlives the sheet object, even after a cancel: the next sheet opens on it.
  EXPECT_EQ(Run(first, {"tab 1", "check 1013", "press 2"}), IDCANCEL);
  CTestSheet second(2);
  EXPECT_EQ(Run(second, {}), IDCANCEL);
  const auto& windows = dialogs.Backend().GetLastWindows();
  EXPECT_EQ(windows.at(0).Find(kSettingsTabControl)->selected, 1);
  EXPECT_FALSE(windows.at(1).IsVisible());
  EXPECT_TRUE(windows.at(2).IsVisible());
  CTestSheet single;
  Run(single, {});
  EXPECT_TRUE(dialogs.Backend().GetLastWindows().at(1).IsVisible()) << "a remembered tab past the pages shows the first";
}

TEST_F(TabDialog, TheFrameFocusesOKAndItsWindowMenuFollowsTheMinimisedState) {
  const auto menu = [](WPARAM command) { return "menu " + std::to_string(command); };
  CTestSheet sheet;
  // A shown frame accepts move and minimise; once minimised it refuses those and accepts restore.
  // Six of the nine menu steps are therefore refused.
  ASSERT_EQ(Run(sheet, {menu(SC_SIZE), menu(SC_MAXIMIZE), menu(SC_RESTORE), menu(SC_MOVE), menu(SC_MINIMIZE),
                        menu(SC_MOVE), menu(SC_MINIMIZE), menu(SC_SIZE), menu(SC_RESTORE), "press 1"}),
            IDOK);
  const std::vector<std::string> refused = {menu(SC_SIZE), menu(SC_MAXIMIZE), menu(SC_RESTORE),  // shown
                                            menu(SC_MOVE), menu(SC_MINIMIZE), menu(SC_SIZE)};     // minimised
  EXPECT_EQ(dialogs.Backend().GetErrors(), refused);
  const CDialogWindow& frame = dialogs.Backend().GetLastWindows().at(0);
  EXPECT_FALSE(frame.IsMinimized()) << "restored";
  EXPECT_EQ(frame.GetFocus(), IDOK) << "button 1 after the tab was selected";

  CTestSheet two(2);
  // Choosing 1 and then 0 changes the tab at least once, whichever tab was remembered from an
  // earlier run.
  Run(two, {"tab 1", "tab 0"});
  EXPECT_EQ(dialogs.Backend().GetLastWindows().at(0).GetFocus(), kSettingsTabControl) << "a chosen tab";
}

TEST_F(TabDialog, ADialogThatCannotBeShownSaysSo) {
  CTestSheet sheet;
  // The failure covers a single run, so it is set again for the viewer. Both dialogs return -1,
  // distinct from any button, and show the same box.
  dialogs.Backend().FailNextRun();
  EXPECT_EQ(sheet.Run(nullptr, config), -1);
  CTextViewerDialog viewer;
  dialogs.Backend().FailNextRun();
  EXPECT_EQ(viewer.Run(nullptr, "t", CFilePath("ReadMe.txt")), -1);
  ASSERT_EQ(window.Backend().GetMessageBoxes().size(), 2u);
  for (const CMessageBoxRecord& box : window.Backend().GetMessageBoxes()) {
    EXPECT_EQ(box.text, "設定ダイアログの生成に失敗しました");
    EXPECT_EQ(box.caption, "エラー");
  }
}

TEST_F(TabDialog, TheTextViewerShowsTheFileUnderTheGivenTitle) {
  CTempGameFolder folder;
  folder.WriteFile("ReadMe.txt", std::string("line 1\r\nline 2\r\n"));
  CTextViewerDialog viewer;
  // Without a script the viewer ends with IDOK, unlike the settings sheet.
  EXPECT_EQ(viewer.Run(nullptr, "Read me", CFilePath("ReadMe.txt")), IDOK);
  const CDialogWindow& shown = dialogs.Backend().GetLastWindows().at(0);
  EXPECT_EQ(shown.GetCaption(), "Read me");
  EXPECT_EQ(shown.Find(kTextViewerEdit)->text, "line 1\r\nline 2\r\n");
  dialogs.Backend().AddScript({"press 1"});
  // A file that does not exist is no failure: the viewer still opens, with an empty edit.
  EXPECT_EQ(viewer.Run(nullptr, "none", CFilePath("Missing.txt")), IDOK);
  EXPECT_EQ(dialogs.Backend().GetLastWindows().at(0).Find(kTextViewerEdit)->text, "");
}

}  // namespace
}  // namespace kvq
