/*
 * Drives the settings sheet through a complete headless game and checks what reaches the system
 * configuration and Config.ini. The game opens the sheet by its menu command on the second frame,
 * and a scripted dialog edits it and presses a button. The state is noted once before and once
 * after, so each recorded list holds two entries, the first being the value to compare with.
 */
#include "game/settings/game_settings_sheet.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/game_application.h"
#include "engine/game_system.h"
#include "engine/system_config.h"
#include "foundation/menu_flags.h"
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
  // Pass 1 looks before the dialog, pass 2 posts the command, pass 5 looks again and pass 10 asks
  // for the end. The command waits in the message queue, so the second look must come some frames
  // later.
  void PaceFrame() override {
    ++m_passes;
    if (m_passes == 2) PostMessage(GetMainWindowHandle(), WM_COMMAND, MAKEWPARAM(kMenuSettings, 0), 0);
    if (m_passes == 1 || m_passes == 5) m_afterDialog();
    if (m_passes == 10) RequestExit();
  }

 private:
  std::function<void()> m_afterDialog;
  int m_passes = 0;
};

// Hands the callback on to the system it makes; the application itself adds no behaviour.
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

class GameSettingsSheet : public ::testing::Test {
 protected:
  GameSettingsSheet() { InstallSettingsSheet(); }
  // Takes the static factory out again so that it does not reach tests outside this fixture.
  ~GameSettingsSheet() override { CGameSystem::SetSettingsSheetFactory(nullptr); }

  // Runs the game with one dialog script; what Config.ini and the configuration held after the dialog.
  void RunWithScript(std::vector<std::string> steps) {
    // The script has to be waiting before the game starts, since the call below returns only after
    // the game has ended.
    dialogs.Backend().AddScript(std::move(steps));
    test::WriteSomeGameData(folder);
    RunGameApplication([this] {
      return std::make_unique<CSettingsGame>([this] {
        configWritten.push_back(folder.Exists("UserData/Config.ini"));
        diagnosis.push_back(GetSystemConfig().IsDiagnosis());
        sizes.push_back(std::to_string(GetSystemConfig().GetWidth()) + "x" +
                        std::to_string(GetSystemConfig().GetHeight()));
      });
    });
  }

  CTempGameFolder folder;
  // The start-up check's pauses pass at once.
  CManualClock clock{0};
  CHeadlessWindowScope window;
  CHeadlessDialogScope dialogs;
  // The three lists grow together, one entry per look: index 0 is before the dialog and index 1
  // after it.
  std::vector<bool> configWritten;  // before and after the dialog
  std::vector<bool> diagnosis;
  std::vector<std::string> sizes;
};

TEST_F(GameSettingsSheet, OkTakesTheEditsOverAndWritesTheConfiguration) {
  RunWithScript({"check 1013", "press 1"});
  EXPECT_EQ(dialogs.Backend().GetRunCount(), 1);
  EXPECT_EQ(configWritten, (std::vector<bool>{false, true}));
  ASSERT_EQ(diagnosis.size(), 2u);
  // Only the change is checked, because the starting value is not fixed by this fixture.
  EXPECT_NE(diagnosis[0], diagnosis[1]);
  EXPECT_TRUE(window.Backend().GetMessageBoxes().empty());
}

// The page takes 0 as a size; the configuration keeps its minimum of one pixel.
TEST_F(GameSettingsSheet, ASizeOfZeroBecomesTheConfigurationsMinimum) {
  RunWithScript({"check 1016", "type 1289 0", "type 1226 0", "press 1"});
  EXPECT_TRUE(dialogs.Backend().GetErrors().empty());
  EXPECT_EQ(sizes, (std::vector<std::string>{"800x600", "1x1"}));
  EXPECT_TRUE(window.Backend().GetMessageBoxes().empty());
  // Puts the global configuration back; the 1x1 would otherwise remain for the tests that follow.
  SystemConfigValues defaults{};
  SetSystemConfigDefaults(defaults);
  GetSystemConfig().SetValues(defaults);
}

TEST_F(GameSettingsSheet, CancelChangesNothing) {
  // The same edit as in the OK test, but button 2 is Cancel, so the edit must be dropped and no
  // Config.ini written.
  RunWithScript({"check 1013", "press 2"});
  EXPECT_EQ(dialogs.Backend().GetRunCount(), 1);
  EXPECT_EQ(configWritten, (std::vector<bool>{false, false}));
  ASSERT_EQ(diagnosis.size(), 2u);
  EXPECT_EQ(diagnosis[0], diagnosis[1]);
}

}  // namespace
}  // namespace kvq
