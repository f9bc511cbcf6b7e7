/*
 * Runs a whole game without a real window or dialog and lets a script of steps operate the
 * settings sheet. The game system posts the settings menu command on its second frame, and a
 * callback records the game's state on the first and fifth. RunWithScript returns once the game
 * has ended, and the tests then compare the two looks and read the written files back.
 */
#include "game/settings/game_settings_command.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/game_application.h"
#include "engine/game_system.h"
#include "engine/system_config.h"
#include "foundation/file_path.h"
#include "foundation/menu_flags.h"
#include "game/state/game_config.h"
#include "game/state/game_records.h"
#include "game/state/key_map.h"
#include "platform/window.h"
#include "resources/menus.h"
#include "tests/support/headless_dialogs.h"
#include "tests/support/headless_window.h"
#include "tests/support/manual_clock.h"
#include "tests/support/some_game_data.h"
#include "tests/support/temp_game_folder.h"

namespace kvq {
namespace {

// A game that looks before and after it chooses the settings command on its second frame.
class CSettingsGameSystem : public CGameSystem {
 public:
  explicit CSettingsGameSystem(std::function<void()> afterDialog) : m_afterDialog(std::move(afterDialog)) {}

 protected:
  // Serves as a hook that is called once per frame. The command is posted, not sent, so the dialog
  // runs when the message is taken from the queue; the look on pass 5 leaves frames for that, and
  // pass 10 ends the game.
  void PaceFrame() override {
    ++m_passes;
    if (m_passes == 2) PostMessage(GetMainWindowHandle(), WM_COMMAND, MAKEWPARAM(kMenuSettings, 0), 0);
    // Despite its name the callback also runs before the dialog, on pass 1.
    if (m_passes == 1 || m_passes == 5) m_afterDialog();
    if (m_passes == 10) RequestExit();
  }

 private:
  std::function<void()> m_afterDialog;
  int m_passes = 0;
};

// Needed only to put the frame-counting system above in place of the usual one.
class CSettingsGame : public CGameApplication {
 public:
  explicit CSettingsGame(std::function<void()> afterDialog) : m_afterDialog(std::move(afterDialog)) {}

 protected:
  std::unique_ptr<CGameSystem> MakeGameSystem() override {
    return std::make_unique<CSettingsGameSystem>(m_afterDialog);
  }

 private:
  std::function<void()> m_afterDialog;
};

// What the game held at one look: which settings files exist and a setting of each record.
struct CGameLook {
  bool configWritten;
  bool gameConfigWritten;
  bool keyMapWritten;
  bool diagnosis;
  bool cautionSave;
  int32_t rightButton;
  std::string size;

  // Compares every member, so a single comparison shows that Cancel changed neither a setting nor
  // the set of files.
  bool operator==(const CGameLook&) const = default;
};

class GameSettingsCommand : public ::testing::Test {
 protected:
  // The game configuration and the key map are global and may carry values from an earlier test;
  // the first look relies on the question before saving being on and on 11 for the right button.
  GameSettingsCommand() {
    InstallSettingsSheet();
    GameConfig().Read(CFilePath("UserData/None.ini"));
    KeyMap().SetDefaults();
  }
  // The factory is static and would otherwise stay installed for later tests.
  ~GameSettingsCommand() override { CGameSystem::SetSettingsSheetFactory(nullptr); }

  // Runs the game with one dialog script, looking before and after the dialog.
  void RunWithScript(std::vector<std::string> steps) {
    // Queued first, because the game, dialog included, runs to its end inside RunGameApplication.
    dialogs.Backend().AddScript(std::move(steps));
    test::WriteSomeGameData(folder);
    RunGameApplication([this] {
      return std::make_unique<CSettingsGame>([this] {
        looks.push_back({folder.Exists("UserData/Config.ini"), folder.Exists("UserData/KXConfig.ini"),
                         folder.Exists("UserData/KXKeyMap.dat"), GetSystemConfig().IsDiagnosis(),
                         GameConfig().IsCautionSave(), KeyMap()[CKeyMap::kSlotRightButton],
                         std::to_string(GetSystemConfig().GetWidth()) + "x" +
                             std::to_string(GetSystemConfig().GetHeight())});
      });
    });
  }

  CTempGameFolder folder;
  // The start-up check's pauses pass at once.
  CManualClock clock{0};
  CHeadlessWindowScope window;
  CHeadlessDialogScope dialogs;
  std::vector<CGameLook> looks;  // before and after the dialog
};

TEST_F(GameSettingsCommand, OkTakesTheEditsOverAndWritesTheSettingsAndTheKeyMap) {
  // Three edits on three tabs, each seen in one field of the look: 1281 turns cautionSave off,
  // 1111 sets the right button to 9, 1013 flips diagnosis. "press 1" is OK.
  RunWithScript({"tab 1", "check 1281", "tab 2", "choose 1111 data 9", "tab 3", "check 1013", "press 1"});
  EXPECT_EQ(dialogs.Backend().GetRunCount(), 1);
  EXPECT_TRUE(dialogs.Backend().GetErrors().empty());
  ASSERT_EQ(looks.size(), 2u);
  // The starting value of diagnosis is not fixed here, so the first look is compared with itself
  // and the second must be the opposite.
  EXPECT_EQ(looks[0], (CGameLook{false, false, false, looks[0].diagnosis, true, 11, "800x600"}));
  EXPECT_EQ(looks[1], (CGameLook{true, true, true, !looks[0].diagnosis, false, 9, "800x600"}));
  // Read into fresh objects, so the values come from the files and not from the records in memory.
  CKeyMap written;
  ASSERT_EQ(written.Read(CFilePath("UserData/KXKeyMap.dat")), CKeyMap::kReadOk);
  EXPECT_EQ(written[CKeyMap::kSlotRightButton], 9);
  CGameConfig writtenConfig;
  ASSERT_EQ(writtenConfig.Read(CFilePath("UserData/KXConfig.ini")), 0);
  EXPECT_FALSE(writtenConfig.IsCautionSave());
  EXPECT_TRUE(window.Backend().GetMessageBoxes().empty());
}

// The page takes 0 as a size; the configuration keeps its minimum of one pixel.
TEST_F(GameSettingsCommand, ASizeOfZeroBecomesTheConfigurationsMinimum) {
  RunWithScript({"tab 3", "check 1016", "type 1289 0", "type 1226 0", "press 1"});
  EXPECT_TRUE(dialogs.Backend().GetErrors().empty());
  ASSERT_EQ(looks.size(), 2u);
  EXPECT_EQ(looks[0].size, "800x600");
  EXPECT_EQ(looks[1].size, "1x1");
  EXPECT_TRUE(window.Backend().GetMessageBoxes().empty());
  // The system configuration is global: without this, later tests would start with a size of 1x1.
  SystemConfigValues defaults{};
  SetSystemConfigDefaults(defaults);
  GetSystemConfig().SetValues(defaults);
}

TEST_F(GameSettingsCommand, CancelChangesNothing) {
  RunWithScript({"tab 1", "check 1281", "tab 3", "check 1013", "press 2"});
  EXPECT_EQ(dialogs.Backend().GetRunCount(), 1);
  ASSERT_EQ(looks.size(), 2u);
  EXPECT_EQ(looks[0], looks[1]);
  // Equal looks alone would also pass if the files had existed from the start.
  EXPECT_FALSE(looks[1].configWritten || looks[1].gameConfigWritten || looks[1].keyMapWritten);
}

}  // namespace
}  // namespace kvq
