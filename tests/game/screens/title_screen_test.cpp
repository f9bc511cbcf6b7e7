// The title screen on a small scenario title script: the menu state after the start, events from
// the script, the page that runs before a state, Ctrl's fast-forward, a new game, the short
// title and the return from a screen the title pushed.
#include "game/screens/title_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/state/game_records.h"
#include "game/state/play_data.h"
#include "platform/win_types.h"
#include "tests/support/game_screen_fixture.h"

namespace kvq {
namespace {

// Main counts its runs in $0; the page Quit counts in $1 and fades for 500 ms; Ask sends an
// event from the script; Return counts in $2.
const char kTitle[] =
    "page Main { Operate($0 = $0 + 1); }\n"
    "page Quit { Operate($1 = $1 + 1); wait 500; }\n"
    "page Ask { System(\"Quit\"); }\n"
    "page AskOther { System(\"NewWorld\"); }\n"
    "page Return { Operate($2 = $2 + 1); }\n";

class TitleScreenTest : public test::GameScreenFixture {
 protected:
  void SetUp() override {
    WriteArchive("Ti", {{"title_long.txt", kTitle}, {"title_short.txt", "page Main { Operate($3 = 1); }\n"}});
    // A story without entries ends at once: the flow goes back to a new title.
    WriteArchive("System", {{"Scene.txt", "scene { }\n"}});
    auto screen = std::make_unique<CTitleScreen>();
    m_title = screen.get();
    m_stack.Start(std::move(screen));
  }

  CTitleScreen* m_title = nullptr;
};

TEST_F(TitleScreenTest, StartsInTheMenuAfterMainHasRun) {
  EXPECT_EQ(System(0), 1);
  EXPECT_EQ(m_title->GetState(), CTitleScreen::kMenuState);
  EXPECT_EQ(m_title->GetPreviousState(), 0) << "the menu is set, not entered";
  EXPECT_EQ(m_title->GetScriptPath().GetRawPath(), "Ti/title_long.txt");
  EXPECT_EQ(m_title->GetKind(), 6);
  EXPECT_EQ(m_title->GetScriptVersion(), 100);
}

TEST_F(TitleScreenTest, QuitRunsItsPageThenEntersTheQuitState) {
  m_title->OnCommand(CCommandValue("Quit"));
  EXPECT_EQ(System(1), 1);
  EXPECT_EQ(m_title->GetState(), CScriptScreen::kTransitionState) << "the page fades first";
  Frames(29, 17);
  EXPECT_EQ(m_title->GetState(), CScriptScreen::kTransitionState) << "493 ms";
  m_title->OnCommand(CCommandValue("Quit"));
  EXPECT_EQ(System(1), 1) << "a second choice during the page is ignored";
  Frames(1, 17);
  EXPECT_EQ(m_title->GetState(), CTitleScreen::kQuitState);
}

TEST_F(TitleScreenTest, TheScriptsSystemCommandReachesTheTitle) {
  m_title->RunCommandByName("AskOther");
  EXPECT_EQ(m_title->GetState(), CTitleScreen::kMenuState) << "an event the title does not know does nothing";
  m_title->RunCommandByName("Ask");
  EXPECT_EQ(m_title->GetState(), CScriptScreen::kTransitionState);
  EXPECT_EQ(System(1), 1);
}

TEST_F(TitleScreenTest, CtrlRunsTheTitleThirtyTwoTimesFaster) {
  m_title->OnCommand(CCommandValue("Quit"));
  m_window.Backend().InjectKey(VK_CONTROL, true);
  Frames(1, 16);
  EXPECT_EQ(m_title->GetState(), CTitleScreen::kQuitState) << "16 ms count 512";
  m_window.Backend().InjectKey(VK_CONTROL, false);
}

// The title script is a scenario: a page it lacks is no fault, the state is entered at once.
TEST_F(TitleScreenTest, NewGameWithoutItsPageClearsThePlayVariablesAndStartsTheStory) {
  LivePlayData().GetInts()[5] = 9;
  SystemData().GetInts()[5] = 9;
  m_title->OnCommand(CCommandValue("NewGame"));
  EXPECT_EQ(Play(5), 0);
  EXPECT_EQ(System(5), 9) << "the system variables stay";
  auto* title = Top<CTitleScreen>();
  ASSERT_NE(title, nullptr) << "the story replaced the title, and ended at once with a new one";
  EXPECT_NE(title, m_title);
  EXPECT_FALSE(title->IsShortForm());
  EXPECT_EQ(System(0), 2);
}

TEST_F(TitleScreenTest, SkipLogoGivesTheShortTitleWhichIgnoresIt) {
  m_title->OnCommand(CCommandValue("SkipLogo"));
  auto* shortTitle = Top<CTitleScreen>();
  ASSERT_NE(shortTitle, nullptr);
  ASSERT_TRUE(shortTitle->IsShortForm());
  EXPECT_EQ(shortTitle->GetScriptPath().GetRawPath(), "Ti/title_short.txt");
  EXPECT_EQ(System(3), 1);
  shortTitle->OnCommand(CCommandValue("SkipLogo"));
  EXPECT_EQ(Top<CTitleScreen>(), shortTitle);
}

TEST_F(TitleScreenTest, AScreenThatClosesWithoutLoadingRunsReturnAndTheMenuAgain) {
  m_title->ResetState(CTitleScreen::kQuitState + 1);
  m_title->OnResumedWithResult(*m_title, "");
  EXPECT_EQ(System(2), 1);
  EXPECT_EQ(m_title->GetState(), CTitleScreen::kMenuState);
  m_title->OnResumedWithResult(*m_title, "LoadGame");
  EXPECT_NE(Top<CTitleScreen>(), m_title) << "a loaded game starts its story, here one that ends at once";
  EXPECT_EQ(System(0), 2);
}

TEST_F(TitleScreenTest, CloneIsAFreshTitleOnTheSameScript) {
  const std::unique_ptr<CScreenBase> clone(m_title->Clone());
  auto* title = dynamic_cast<CTitleScreen*>(clone.get());
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetScriptPath().GetRawPath(), "Ti/title_long.txt");
  EXPECT_FALSE(title->IsStarted());
}

}  // namespace
}  // namespace kvq
