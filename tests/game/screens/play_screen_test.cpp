// The play screen on the virtual clock: its stages and first state, key waits and the wait
// icon, choices, the controls switched off and on by the scenario, state changes that run a page
// of the menu script, the auto mode's held waits, the menu that hides when idle, and the end.
#include "game/screens/play_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/scenario/script_stage_node.h"
#include "game/state/game_config.h"
#include "game/state/game_records.h"
#include "game/state/key_map.h"
#include "game/state/play_data.h"
#include "platform/win_types.h"
#include "scene/action.h"
#include "script/runtime/frame_timing.h"
#include "tests/support/game_screen_fixture.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/manual_clock.h"
#include "tests/support/time_critical_reset.h"

namespace kvq {
namespace {

// The menu: the bar "Menu", the wait icon, and pages for state changes.
const char kPlayMenu[] =
    "page Main { CreateNode(\"Menu\", 0, 0, 0); CreateColor(\"WaitIcon\", 0, 0, 0, 8, 8, white); }\n"
    "page Slow { wait 100; }\n";

class PlayScreenTest : public test::GameScreenFixture {
 protected:
  void SetUp() override {
    WriteArchive("mn", {{"Menu.txt", kPlayMenu}});
    // A game screen below, where the play screen goes back to when it closes; the game's
    // records were read for it, so a test may change them before the play screen begins.
    m_stack.Start(std::make_unique<CGameScreen>(CFilePath()));
  }
  // Pushes a play screen on the scenario's page Main.
  CPlayScreen& Begin(const std::string& scenario) {
    WriteArchive("sc", {{"s.txt", scenario}});
    auto screen = std::make_unique<CPlayScreen>(CFilePath("sc/s.txt"));
    m_play = screen.get();
    m_stack.Push(std::move(screen));
    return *m_play;
  }
  double MenuAlpha() { return m_play->GetMenuStage()->GetStageAlpha(); }

  CPlayScreen* m_play = nullptr;
};

TEST_F(PlayScreenTest, BeginsWithItsStagesInThePlayState) {
  GameConfigData data;
  GameConfig().CopyTo(data);
  data.GameSpeed = 2.0f;
  GameConfig().Apply(data);
  CPlayScreen& play = Begin("page Main { WaitKey(); }\n");
  EXPECT_EQ(play.GetKind(), 7);
  EXPECT_EQ(play.GetState(), kPlayStatePlay);
  ASSERT_NE(play.GetGameStage(), nullptr);
  ASSERT_NE(play.GetMenuStage(), nullptr);
  EXPECT_EQ(play.GetGameStage()->GetZ(), 100);
  EXPECT_EQ(play.GetMenuStage()->GetZ(), 200);
  EXPECT_NE(play.GetRoot().FindDescendant("Back"), nullptr);
  EXPECT_NE(play.GetRoot().FindDescendant("Menu/WaitIcon"), nullptr) << "the menu script ran at the start";
  EXPECT_DOUBLE_EQ(play.GetGameStage()->GetTempo(), 2.0) << "the game speed times the auto speed";
  EXPECT_TRUE(play.IsKeyWaiting());
  EXPECT_TRUE(play.GetMenuStage()->IsBusy(kGroupOpacity)) << "the menu fades in";
}

TEST_F(PlayScreenTest, AClickEndsTheKeyWaitAndTheEndOfTheScenarioClosesTheScreen) {
  CPlayScreen& play = Begin("page Main { WaitKey(); Operate(@1 = 1); WaitKey(); }\n");
  EXPECT_TRUE(play.IsKeyWaiting());
  Click(400, 300);
  Frames(2, 17);
  EXPECT_EQ(Play(1), 1);
  EXPECT_TRUE(play.IsKeyWaiting()) << "the second wait";
  m_window.Backend().InjectKey(VK_RETURN, true);
  m_stack.OnMessage(nullptr, 0x800A, VK_RETURN, 0);
  Frames(2, 17);
  EXPECT_EQ(Top<CPlayScreen>(), nullptr) << "the scenario ended: the screen closed";
}

// A key whose key function is not "next" does not end the wait.
TEST_F(PlayScreenTest, OnlyTheNextKeyFunctionEndsAWait) {
  KeyMap()[0] = 1;
  CPlayScreen& play = Begin("page Main { WaitKey(); Operate(@1 = 1); }\n");
  Click(400, 300);
  Frames(2, 17);
  EXPECT_EQ(Play(1), 0);
  EXPECT_TRUE(play.IsKeyWaiting());
}

TEST_F(PlayScreenTest, AChoiceOpensTheChoiceStateAndThePlayersChoiceMarksTheSnapshot) {
  LivePlayData().PushSnapshot();
  CPlayScreen& play = Begin(
      "page Main { CreateColor(\"A\", 0, 0, 0, 100, 100, red);\n"
      "  select { case \"A\": Operate(@1 = 1); } }\n");
  EXPECT_EQ(play.GetState(), kPlayStateChoice);
  EXPECT_DOUBLE_EQ(play.GetGameStage()->GetTempo(), 1.0);
  Click(50, 50);
  Frames(2, 17);
  EXPECT_EQ(Play(1), 1);
  EXPECT_EQ(LivePlayData().CountChoiceSnapshots(), 1);
}

TEST_F(PlayScreenTest, TheScenarioSwitchesTheControlsOffAndOn) {
  CPlayScreen& play = Begin(
      "page Main { System(\"DisableControl\"); wait 1000; Operate(@1 = 1); System(\"EnableControl\"); WaitKey(); }\n");
  EXPECT_EQ(play.GetState(), kPlayStateControlDisabled);
  Frames(15, 17);
  EXPECT_LT(MenuAlpha(), 0.6) << "the menu fades out";
  m_window.Backend().InjectKey(VK_CONTROL, true);
  Frames(2, 17);
  m_window.Backend().InjectKey(VK_CONTROL, false);
  EXPECT_EQ(Play(1), 1) << "Ctrl ran the disabled stretch 32 times faster";
  EXPECT_EQ(play.GetState(), kPlayStatePlay);
  Frames(30, 17);
  EXPECT_DOUBLE_EQ(MenuAlpha(), 1.0) << "and back in";
}

TEST_F(PlayScreenTest, AStateChangeRunsTheMenuPageFirstAndAKeyWaitMeanwhileIsAnsweredAtOnce) {
  CPlayScreen& play = Begin("page Main { wait 50; WaitKey(); Operate(@1 = 1); wait 5000; }\n");
  play.ChangeStateWithName(kPlayStateChoice, "Slow");
  EXPECT_EQ(play.GetState(), CScriptScreen::kTransitionState);
  Frames(4, 17);
  EXPECT_EQ(Play(1), 1) << "the scenario's wait began during the change and did not stop it";
  Frames(3, 17);
  EXPECT_EQ(play.GetState(), kPlayStateChoice) << "entered once the page had finished";
  play.ChangeStateWithName(kPlayStatePlay, "NoSuchPage");
  EXPECT_EQ(play.GetState(), kPlayStatePlay) << "a page the menu lacks: entered at once";
}

TEST_F(PlayScreenTest, InAutoModeAWaitIsHeldForTheSkipWaitAndGoesOn) {
  SetPlayAutoMode(true, 1.0f);
  CPlayScreen& play = Begin("page Main { WaitKey(); Operate(@1 = 1); }\n");
  EXPECT_FALSE(play.IsKeyWaiting());
  EXPECT_TRUE(play.GetGameStage()->IsHoldRunning());
  Frames(58, 17);
  EXPECT_EQ(Play(1), 0) << "986 ms of the 1000 held";
  Frames(2, 17);
  EXPECT_EQ(Play(1), 1);
}

TEST_F(PlayScreenTest, TheIdleMenuHidesAndAMouseMessageBringsItBack) {
  GameConfigData data;
  GameConfig().CopyTo(data);
  data.IsHideControl = true;
  GameConfig().Apply(data);
  CPlayScreen& play = Begin("page Main { WaitKey(); }\n");
  Frames(176, 17);
  EXPECT_FALSE(play.IsMenuHidden()) << "2992 ms";
  Frames(1, 17);
  EXPECT_TRUE(play.IsMenuHidden());
  m_stack.OnMessage(nullptr, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  EXPECT_FALSE(play.IsMenuHidden());
}

TEST_F(PlayScreenTest, GoingToTheTitleClosesWithItsResult) {
  CPlayScreen& play = Begin("page Main { WaitKey(); }\n");
  play.ChangeState(kPlayStateGoTitle);
  EXPECT_EQ(Top<CPlayScreen>(), nullptr);
}

// The scenario's SetTimeCritical is the main loop's movie-playing flag: it ends with the play screen,
// so the title's frames keep their stall rule.
TEST_F(PlayScreenTest, TheTimeCriticalModeOfTheScenarioEndsWithThePlayScreen) {
  test::CTimeCriticalReset reset;
  CPlayScreen& play = Begin("page Main { SetTimeCritical(true); WaitKey(); }\n");
  EXPECT_TRUE(IsTimeCritical());
  play.ChangeState(kPlayStateGoTitle);
  ASSERT_EQ(Top<CPlayScreen>(), nullptr);
  EXPECT_FALSE(IsTimeCritical());
  CManualClock clock(1000);
  m_frameTime.Start();
  m_frameTime.GetFrameTime();
  clock.Advance(5000);
  EXPECT_EQ(m_frameTime.GetFrameTime(), 17) << "a first long gap on the title";
  // A movie's flag set before the play screen begins is cleared by it too.
  SetTimeCritical(true);
  Begin("page Main { WaitKey(); }\n");
  EXPECT_FALSE(IsTimeCritical());
}

TEST_F(PlayScreenTest, AScreenWithoutAScenarioIsAnInternalError) {
  auto screen = std::make_unique<CPlayScreen>(CFilePath());
  ExpectInternalError([&] { m_stack.Push(std::move(screen)); }, 30012, 225);
}

}  // namespace
}  // namespace kvq
