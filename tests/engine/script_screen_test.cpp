// The state machine of script screens as a table: the order of leave and enter with the state
// each sees, pages that hold a change until they finish, and the state stack.
#include "engine/script_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/frame_time.h"
#include "engine/screen_stack.h"
#include "foundation/error_box.h"
#include "foundation/pack_archive.h"
#include "script/compiler/member_table.h"
#include "script/compiler/script_class.h"
#include "tests/support/fixture_bytes.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/temp_game_folder.h"
#include "tools/kvqpack/pack_folder.h"
#include "tools/kvqpack/pack_writer.h"

namespace kvq {
namespace {

// The folder part names the archive: SetUp packs states.txt into sc.dat.
const char kScript[] = "sc/states.txt";

// Writes down every leave and enter: "leave OLD/STATE-NOW" and "enter NEW/PREVIOUS".
class CRecordingScreen : public CScriptScreen {
 public:
  explicit CRecordingScreen(int32_t version) : CScriptScreen(CFilePath(kScript), "Main"), m_version(version) {}
  void OnEnterState(int state) override {
    // A change passes through state 1 between leave and enter, so the previous state seen here is
    // 1 and not the one that was left.
    log.push_back("enter " + std::to_string(state) + "/" + std::to_string(GetPreviousState()));
  }
  void OnLeaveState(int state) override {
    // The state has already moved to 1 when this hook runs. The state being left is known only
    // from the argument.
    log.push_back("leave " + std::to_string(state) + "/" + std::to_string(GetState()));
  }
  // The version decides how a missing page is taken: the engine's own makes it a fault, while 100
  // skips it.
  int32_t GetScriptVersion() override { return m_version; }

  std::vector<std::string> log;

 private:
  int32_t m_version;
};

// An empty log gives an empty string, which is how the table below says that no hook ran.
std::string Joined(const std::vector<std::string>& log) {
  std::string text;
  for (const std::string& line : log) text += (text.empty() ? "" : ", ") + line;
  return text;
}

class ScriptScreenTest : public testing::Test {
 public:
  // Public, unlike the rest of the fixture: the steps in the table call it through a
  // ScriptScreenTest reference, and a derived test class may not reach a protected member that
  // way.
  void Frames(int count, uint32_t ms) {
    for (int i = 0; i < count; ++i) m_stack.Update(ms);
  }

 protected:
  void SetUp() override {
    // Main ends at once and so leaves no command running. Quick and Fade each add 1 to $runs when
    // they start, but only Fade goes on, for 500 ms, which is what can hold a change.
    const std::string text =
        "int $runs = 0;\n"
        "motion Main() { }\n"
        "motion Quick() { operate $runs = $runs + 1; }\n"
        "motion Fade() { operate $runs = $runs + 1; wait 500; }\n";
    const std::string packed = TextToShiftJis(text, "states.txt");
    m_folder.WriteFile("sc.dat",
                       BuildPackArchive(kPackFormatV5, "sc.dat", {{"states.txt", test::Bytes(packed.begin(), packed.end())}}));
    ClearPackIndexCaches();
    ResetErrorBoxFlags();
  }
  void TearDown() override { m_stack.Shutdown(); }
  CRecordingScreen& Start(int32_t version = CScreen::kEngineScriptVersion) {
    auto screen = std::make_unique<CRecordingScreen>(version);
    CRecordingScreen& started = *screen;
    m_stack.Start(std::move(screen));
    return started;
  }
  // The pages run since the count was last set to 0 (the class, and so its members, is shared
  // by every screen on the script).
  static CVariant& Runs(CScriptScreen& screen) {
    // Gives the value itself and not a copy, so the same call reads the count and sets it.
    return screen.GetRegistry().Find(CFilePath(kScript))->GetMembers().GetDeclarations().Find("runs")->GetValue();
  }

  CTempGameFolder m_folder;
  CFrameTime m_frameTime;
  CScreenStack m_stack{m_frameTime};
};

TEST_F(ScriptScreenTest, StartsInStateZeroAndIsKindThree) {
  CRecordingScreen& screen = Start();
  EXPECT_EQ(screen.GetState(), 0);
  EXPECT_EQ(screen.GetKind(), 3);
  // State 0 is there from the start, with no enter hook called for it.
  EXPECT_TRUE(screen.log.empty());
  EXPECT_TRUE(screen.IsCommandFinished()) << "Main has run to its end";
}

TEST_F(ScriptScreenTest, StateChangesAsATable) {
  // One row: the steps, then the hooks they must cause and the values left behind. Every row
  // begins in state 3 with previous state 0, an empty state stack and no runs, so steps without
  // effect end at 3, 0, 0, 0.
  struct Case {
    const char* name;
    std::function<void(CRecordingScreen&, ScriptScreenTest&)> steps;
    const char* log;
    int state;
    int previous;
    size_t depth;
    int runs;
  };
  const std::vector<Case> cases = {
      {"change passes through 1", [](CRecordingScreen& s, ScriptScreenTest&) { s.ChangeState(5); },
       "leave 3/1, enter 5/1", 5, 1, 0, 0},
      {"change to the same state does nothing", [](CRecordingScreen& s, ScriptScreenTest&) { s.ChangeState(3); },
       "", 3, 0, 0, 0},
      {"an empty page name enters at once",
       [](CRecordingScreen& s, ScriptScreenTest&) { s.ChangeStateWithName(5, ""); }, "leave 3/1, enter 5/1", 5, 1, 0, 0},
      {"a page without a wait enters at once",
       [](CRecordingScreen& s, ScriptScreenTest&) { s.ChangeStateWithName(5, "Quick"); }, "leave 3/1, enter 5/1", 5, 1,
       0, 1},
      {"a page that waits holds the change in state 1",
       [](CRecordingScreen& s, ScriptScreenTest& t) {
         // The page starts inside this call, so the run is counted and state 3 is left at once.
         // Only the enter waits, which is why the row ends in state 1 with previous state 3.
         s.ChangeStateWithName(5, "Fade");
         EXPECT_TRUE(s.IsChangeWaiting());
         t.Frames(29, 17);
         EXPECT_EQ(s.GetState(), 1) << "493 ms";
       },
       "leave 3/1", 1, 3, 0, 1},
      {"the change ends in the update in which its page ends",
       [](CRecordingScreen& s, ScriptScreenTest& t) {
         s.ChangeStateWithName(5, "Fade");
         // 30 * 17 = 510 ms is the first frame past the 500 ms wait. One frame fewer gives 493 ms
         // and would still be in state 1.
         t.Frames(30, 17);
       },
       "leave 3/1, enter 5/1", 5, 1, 0, 1},
      {"changes while a page runs are ignored",
       [](CRecordingScreen& s, ScriptScreenTest& t) {
         s.ChangeStateWithName(5, "Fade");
         // None of these three is kept for later: the end is state 5, Quick adds no run and the
         // push leaves the depth at 0.
         s.ChangeState(7);
         s.ChangeStateWithName(8, "Quick");
         s.PushState(9);
         t.Frames(30, 17);
       },
       "leave 3/1, enter 5/1", 5, 1, 0, 1},
      {"a forced change replaces the waiting one",
       [](CRecordingScreen& s, ScriptScreenTest& t) {
         s.ChangeStateWithName(5, "Fade");
         // Forcing leaves state 1 itself, hence the second leave. Quick does not wait, so 6 is
         // entered within the call, and the frames after it show that the dropped change to 5
         // never comes. Both pages started, so the count is 2.
         s.ForceStateWithName(6, "Quick");
         t.Frames(30, 17);
       },
       "leave 3/1, leave 1/1, enter 6/1", 6, 1, 0, 2},
      {"a forced change to the current state runs its page",
       [](CRecordingScreen& s, ScriptScreenTest&) { s.ForceStateWithName(3, "Quick"); }, "leave 3/1, enter 3/1", 3, 1,
       0, 1},
      {"push and pop come back through 1",
       [](CRecordingScreen& s, ScriptScreenTest&) {
         // The first push saves 3 and the second saves 5. The pop goes back to 5 and leaves the 3,
         // so the depth is 1.
         s.PushState(5);
         s.PushState(6);
         s.PopState();
       },
       "leave 3/1, enter 5/1, leave 5/1, enter 6/1, leave 6/1, enter 5/1", 5, 1, 1, 0},
      {"push to the current state pushes nothing",
       [](CRecordingScreen& s, ScriptScreenTest&) {
         // State 3 is current, so nothing is saved and the pop finds an empty stack.
         s.PushState(3);
         s.PopState();
       },
       "", 3, 0, 0, 0},
      {"pop on an empty stack does nothing", [](CRecordingScreen& s, ScriptScreenTest&) { s.PopState(); }, "", 3, 0, 0,
       0},
      {"push and pop with pages",
       [](CRecordingScreen& s, ScriptScreenTest& t) {
         // The 3 is saved when the push is made, not when its page ends, so the depth is already 1
         // while Fade runs.
         s.PushStateWithName(5, "Fade");
         s.PopState();
         EXPECT_EQ(s.GetStateDepth(), 1u) << "no pop while the page runs";
         t.Frames(30, 17);
         // Fade has ended after 510 ms and state 5 is entered, so this pop is taken. It runs Quick
         // and returns to 3.
         s.PopStateWithName("Quick");
       },
       "leave 3/1, enter 5/1, leave 5/1, enter 3/1", 3, 1, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_stack.Shutdown();
    CRecordingScreen& screen = Start();
    // Sets the state without calling a hook, so the log is still empty when the steps begin.
    screen.ResetState(3);
    // The count belongs to the script's class, so it may still hold the runs of the case before.
    Runs(screen) = MakeIntVariant(0);
    c.steps(screen, *this);
    EXPECT_EQ(Joined(screen.log), c.log);
    EXPECT_EQ(screen.GetState(), c.state);
    EXPECT_EQ(screen.GetPreviousState(), c.previous);
    EXPECT_EQ(screen.GetStateDepth(), c.depth);
    EXPECT_EQ(Runs(screen).GetInt(), c.runs);
  }
}

TEST_F(ScriptScreenTest, AMissingPageIsAFaultInEngineScreensAndSkippedInGameScreens) {
  CRecordingScreen& engine = Start();
  engine.ResetState(3);
  ExpectInternalError([&engine] { engine.ChangeStateWithName(5, "NoSuchPage"); }, 20543, 290);

  m_stack.Shutdown();
  CRecordingScreen& game = Start(100);
  game.ResetState(3);
  EXPECT_FALSE(game.RunCommandByName("NoSuchPage"));
  // With nothing to run, the change is made at once, as with an empty page name.
  game.ChangeStateWithName(5, "NoSuchPage");
  EXPECT_EQ(Joined(game.log), "leave 3/1, enter 5/1");
}

TEST_F(ScriptScreenTest, ResetStateForgetsTheStackAndAWaitingChangeWithoutHooks) {
  CRecordingScreen& screen = Start();
  screen.ResetState(3);
  screen.PushState(4);
  // The push saves 4 and leaves it, then waits for Fade with 5 still to be entered. The reset has
  // to drop both the saved states and this change.
  screen.PushStateWithName(5, "Fade");
  screen.ResetState(9);
  EXPECT_EQ(screen.GetState(), 9);
  EXPECT_EQ(screen.GetPreviousState(), 0);
  EXPECT_FALSE(screen.IsChangeWaiting());
  EXPECT_EQ(screen.GetStateDepth(), 0u);
  // 40 * 17 = 680 ms is well past Fade's 500 ms wait, so a change that was still held would have
  // entered 5 by now.
  Frames(40, 17);
  EXPECT_EQ(screen.GetState(), 9) << "the page's end enters nothing";
  EXPECT_EQ(Joined(screen.log), "leave 3/1, enter 4/1, leave 4/1");
}

}  // namespace
}  // namespace kvq
