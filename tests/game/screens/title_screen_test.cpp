// The title screen on a small title script: the menu state after the start, events from the
// script and from its buttons, the page that runs before a state, and Ctrl's fast-forward.
#include "game/screens/title_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/frame_time.h"
#include "engine/screen_stack.h"
#include "foundation/error_box.h"
#include "foundation/pack_archive.h"
#include "platform/win_types.h"
#include "script/compiler/member_table.h"
#include "script/compiler/script_class.h"
#include "script/compiler/shared_class_cache.h"
#include "tests/support/fixture_bytes.h"
#include "tests/support/headless_window.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/temp_game_folder.h"
#include "tools/kvqpack/pack_folder.h"
#include "tools/kvqpack/pack_writer.h"

namespace kvq {
namespace {

// Main counts its runs; the page Quit fades for 500 ms; Ask sends an event from the script.
const char kTitle[] =
    "int $main = 0;\n"
    "int $quit = 0;\n"
    "motion Main() { operate $main = $main + 1; }\n"
    "motion Quit() { operate $quit = $quit + 1; wait 500; }\n"
    "motion Ask() { System(order=@Quit()); }\n"
    "motion AskOther() { System(order=@NewWorld()); }\n";

class TitleScreenTest : public testing::Test {
 protected:
  void SetUp() override { StartOn(kTitle); }
  // The stack starts a title on the script. A compiled script stays shared under its path while
  // a screen holds it: the classes no screen holds are dropped first, as a new game run does.
  void StartOn(const std::string& script) {
    GetSharedClassCache().DropUnheld();
    const std::string text = TextToShiftJis(script, "title_long.txt");
    m_folder.WriteFile("Ti.dat", BuildPackArchive(kPackFormatV5, "Ti.dat",
                                                  {{"title_long.txt", test::Bytes(text.begin(), text.end())}}));
    ClearPackIndexCaches();
    ResetErrorBoxFlags();
    auto screen = std::make_unique<CTitleScreen>();
    m_title = screen.get();
    m_stack.Start(std::move(screen));
    if (script == kTitle) {
      Member("main") = MakeIntVariant(0);
      Member("quit") = MakeIntVariant(0);
    }
  }
  void TearDown() override { m_stack.Shutdown(); }
  void Frames(int count, uint32_t ms) {
    for (int i = 0; i < count; ++i) m_stack.Update(ms);
  }
  // A member of the title script (the class is shared by every screen on it).
  CVariant& Member(const std::string& name) {
    return m_title->GetRegistry().Find(CFilePath(kTitleScriptPath))->GetMembers().GetDeclarations().Find(name)->GetValue();
  }

  CHeadlessWindowScope m_window;
  CTempGameFolder m_folder;
  CFrameTime m_frameTime;
  CScreenStack m_stack{m_frameTime};
  CTitleScreen* m_title = nullptr;
};

TEST_F(TitleScreenTest, StartsInTheMenuAfterMainHasRun) {
  auto fresh = std::make_unique<CTitleScreen>();
  CTitleScreen& title = *fresh;
  m_stack.Push(std::move(fresh));
  EXPECT_EQ(Member("main").GetInt(), 1);
  EXPECT_EQ(title.GetState(), CTitleScreen::kMenuState);
  EXPECT_EQ(title.GetPreviousState(), 0) << "the menu is set, not entered";
  EXPECT_EQ(title.GetScriptPath().GetRawPath(), "Ti/title_long.txt");
  EXPECT_EQ(title.GetStartCommand(), "Main");
}

TEST_F(TitleScreenTest, QuitRunsItsPageThenEntersTheQuitState) {
  m_title->OnCommand(CCommandValue("Quit"));
  EXPECT_EQ(Member("quit").GetInt(), 1);
  EXPECT_EQ(m_title->GetState(), CScriptScreen::kTransitionState) << "the page fades first";
  Frames(29, 17);
  EXPECT_EQ(m_title->GetState(), CScriptScreen::kTransitionState) << "493 ms";
  m_title->OnCommand(CCommandValue("Quit"));
  EXPECT_EQ(Member("quit").GetInt(), 1) << "a second choice during the page is ignored";
  Frames(1, 17);
  EXPECT_EQ(m_title->GetState(), CTitleScreen::kQuitState);
  EXPECT_EQ(m_title->GetPreviousState(), CScriptScreen::kTransitionState);
}

TEST_F(TitleScreenTest, TheScriptsSystemCommandReachesTheTitle) {
  m_title->RunCommandByName("AskOther");
  EXPECT_EQ(m_title->GetState(), CTitleScreen::kMenuState) << "an event the title does not know does nothing";
  m_title->RunCommandByName("Ask");
  EXPECT_EQ(m_title->GetState(), CScriptScreen::kTransitionState);
  EXPECT_EQ(Member("quit").GetInt(), 1);
}

TEST_F(TitleScreenTest, CtrlRunsTheTitleThirtyTwoTimesFaster) {
  m_title->OnCommand(CCommandValue("Quit"));
  m_window.Backend().InjectKey(VK_CONTROL, true);
  Frames(1, 16);
  EXPECT_EQ(m_title->GetState(), CTitleScreen::kQuitState) << "16 ms count 512";
  m_window.Backend().InjectKey(VK_CONTROL, false);
}

// The title script is an engine script: an event whose page it lacks is a fault of the game.
TEST_F(TitleScreenTest, QuitWithoutItsPageIsAnInternalError) {
  m_stack.Shutdown();
  StartOn("motion Main() { }\n");
  ExpectInternalError([&] { m_title->OnCommand(CCommandValue("Quit")); }, 20543, 290);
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
