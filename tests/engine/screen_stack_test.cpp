/*
 * Drives a screen stack with screens that write each call they get into one shared log, then
 * compares the log text to pin the order of calls. The fixture owns the log, the frame clock and
 * the stack, and a test takes the log after a step so that the next comparison sees only new
 * calls. A second fixture adds a temporary game folder and a table of shared variables, to show
 * when a change of screen writes the save file and what happens when that write fails.
 */
#include "engine/screen_stack.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/frame_time.h"
#include "engine/screen_base.h"
#include "engine/shared_data.h"
#include "engine/variable_definitions.h"
#include "foundation/error_box.h"
#include "foundation/pack_archive.h"
#include "tests/support/fixture_bytes.h"
#include "tests/support/logged_screen.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/temp_game_folder.h"
#include "tests/support/write_limit.h"
#include "tools/kvqpack/pack_writer.h"

namespace kvq {
namespace {

using test::CLoggedScreen;

using Log = std::vector<std::string>;

class ScreenStackTest : public testing::Test {
 protected:
  std::unique_ptr<CLoggedScreen> Make(const std::string& name) { return std::make_unique<CLoggedScreen>(name, m_log); }
  // The log since the last call.
  Log Take() {
    // The swap empties m_log in place, so the screens go on writing into the same vector.
    Log taken;
    taken.swap(m_log);
    return taken;
  }
  void Send(UINT message) { m_stack.OnMessage(nullptr, message, 0, 0); }

  // Members are destroyed in reverse order: the stack goes first, with the screens it still owns,
  // while the log they write to and the clock it was built with are still there.
  Log m_log;
  CFrameTime m_frameTime;
  CScreenStack m_stack{m_frameTime};
};

TEST_F(ScreenStackTest, PushThenPopCallsBothScreensInOrderAndDeletesThePoppedOneAtTheNextUpdate) {
  m_stack.Start(Make("A"));
  EXPECT_EQ(Take(), (Log{"A:Start"}));
  EXPECT_FALSE(m_frameTime.IsScreenChanged()) << "starting the stack is no change of screen";

  EXPECT_EQ(m_stack.Push(Make("B")), 0);
  EXPECT_EQ(Take(), (Log{"A:Suspend", "B:Start"}));
  // The depth counts the screens below the top: 1 for B over A, 0 for A alone.
  EXPECT_EQ(m_stack.GetDepth(), 1u);
  EXPECT_TRUE(m_frameTime.IsScreenChanged());
  Send(WM_LBUTTONDOWN);
  EXPECT_EQ(Take(), (Log{"B:Message 513"})) << "the suspended screen gets no messages";

  // Reading the frame time clears the mark that the push set. Without this the check after the pop
  // would pass even if Pop set no mark.
  m_frameTime.GetFrameTime();
  EXPECT_EQ(m_stack.Pop("done"), CScreenStack::kPopDone);
  EXPECT_TRUE(m_frameTime.IsScreenChanged());
  // A is asked first, while B is still untouched, which is what lets a lower screen refuse the
  // result.
  EXPECT_EQ(Take(), (Log{"A:AcceptResult B done", "A:OnChildResult B done", "B:Suspend", "B:OnLeave", "A:Resume",
                         "A:Invalidate", "A:OnResumedWithResult A done"}));
  EXPECT_EQ(m_stack.GetLeftCount(), 1u) << "the popped screen lives until the next update";
  Send(WM_LBUTTONDOWN);
  EXPECT_EQ(Take(), (Log{"A:Message 513"}));

  // Update deletes the left screens before it updates the top, so B's lines come before A's.
  m_stack.Update(16);
  EXPECT_EQ(Take(), (Log{"B:Clear", "B:deleted", "A:Update 16"}));
  EXPECT_EQ(m_stack.GetLeftCount(), 0u);
}

TEST_F(ScreenStackTest, ReplaceKeepsTheDepthAndLeavesTheOldScreenAtOnceButDeletesItLater) {
  m_stack.Start(Make("A"));
  m_stack.Push(Make("B"));
  Take();
  EXPECT_EQ(m_stack.Replace(Make("C")), 0);
  EXPECT_EQ(Take(), (Log{"B:Suspend", "B:OnLeave", "C:Start"}));
  EXPECT_EQ(m_stack.GetDepth(), 1u);
  m_stack.PreUpdate();
  EXPECT_EQ(Take(), (Log{"C:PreUpdate"})) << "a left screen gets no more frame calls";
  m_stack.Update(5);
  EXPECT_EQ(Take(), (Log{"B:Clear", "B:deleted", "C:Update 5"}));
  EXPECT_EQ(m_stack.Pop("x"), CScreenStack::kPopDone);
  Take();
  EXPECT_EQ(m_stack.GetTop() != nullptr, true);
}

TEST_F(ScreenStackTest, PopWithNothingBelowOrARefusingScreenChangesNothing) {
  m_stack.Start(Make("A"));
  Take();
  EXPECT_EQ(m_stack.Pop("r"), CScreenStack::kPopNothingBelow);
  EXPECT_TRUE(Take().empty());
  EXPECT_FALSE(m_frameTime.IsScreenChanged());

  auto lower = Make("B");
  // This has to be set before the move, since the pointer is empty afterwards.
  lower->SetAccepts(false);
  m_stack.Replace(std::move(lower));
  m_stack.Push(Make("C"));
  // A, left by the replace, is deleted here, and the Take drops its lines, so the refused pop's
  // log holds nothing but its own call.
  m_stack.Update(0);
  Take();
  EXPECT_EQ(m_stack.Pop("no"), CScreenStack::kPopRefused);
  EXPECT_EQ(Take(), (Log{"B:AcceptResult C no"}));
  EXPECT_EQ(m_stack.GetDepth(), 1u);
  Send(WM_LBUTTONDOWN);
  EXPECT_EQ(Take(), (Log{"C:Message 513"})) << "the top keeps running";
}

TEST_F(ScreenStackTest, ShutdownLeavesEveryScreenTopFirstAndDeletesThemInThatOrder) {
  m_stack.Start(Make("A"));
  m_stack.Push(Make("B"));
  m_stack.Push(Make("C"));
  Take();
  m_stack.Shutdown();
  // The top goes first, then the screens below it from the bottom up: C, A, B. All three are left
  // before the first is deleted, and A and B get a Suspend although the pushes had already
  // suspended them.
  EXPECT_EQ(Take(), (Log{"C:Suspend", "C:OnLeave", "A:Suspend", "A:OnLeave", "B:Suspend", "B:OnLeave", "C:Clear",
                         "C:deleted", "A:Clear", "A:deleted", "B:Clear", "B:deleted"}));
  EXPECT_EQ(m_stack.GetTop(), nullptr);
  m_stack.Update(1);
  EXPECT_TRUE(Take().empty());
}

TEST_F(ScreenStackTest, AScreenMayPopItselfFromItsOwnUpdate) {
  // Logs its update on both sides of a pop of itself. The second call would run in a deleted
  // object if Pop deleted at once.
  class CClosingScreen : public CLoggedScreen {
   public:
    using CLoggedScreen::CLoggedScreen;
    void Update(uint32_t ms) override {
      CLoggedScreen::Update(ms);
      GetOwner()->Pop("self");
      CLoggedScreen::Update(ms);  // still alive after asking
    }
  };
  m_stack.Start(Make("A"));
  m_stack.Push(std::make_unique<CClosingScreen>("B", m_log));
  Take();
  // The pop happens in the middle of the stack's own Update, after the point where left screens
  // are deleted, so B stays until Update(4).
  m_stack.Update(3);
  const Log log = Take();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "B:Update 3");
  EXPECT_EQ(m_stack.GetLeftCount(), 1u);
  m_stack.Update(4);
  EXPECT_EQ(Take(), (Log{"B:Clear", "B:deleted", "A:Update 4"}));
}

// The shared variables are written before a change only when they changed.
class ScreenStackSharedDataTest : public ScreenStackTest {
 protected:
  // The .keep file makes the UserData folder, without which Share.dat could not be written. The
  // archive must be there before Load reads Data.def out of it, and the table is built from the
  // loaded definitions.
  void SetUp() override {
    m_folder.WriteFile("UserData/.keep", "");
    const std::string text = "share int $Seen = 0;";
    m_folder.WriteFile("System.dat", BuildPackArchive(kPackFormatV5, "System.dat",
                                                      {{"Data.def", test::Bytes(text.begin(), text.end())}}));
    ClearPackIndexCaches();
    m_definitions.Load(CFilePath("System/Data.def"));
    m_shared = std::make_unique<CSharedData>(m_definitions);
    m_stack.SetSharedData(m_shared.get(), CFilePath("UserData/Share.dat"));
    ResetErrorBoxFlags();
  }
  void SetSeen(int32_t value) { m_shared->GetCurrent().Find("Seen")->GetValue() = MakeIntVariant(value); }
  // Reads into a table of its own, so the answer comes from the file and not from m_shared.
  int32_t ReadSeen() {
    CSharedData read(m_definitions);
    EXPECT_EQ(read.Read(CFilePath("UserData/Share.dat")), CSharedData::kReadOk);
    return read.GetCurrent().Find("Seen")->GetValue().GetInt();
  }

  CTempGameFolder m_folder;
  CVariableDefinitions m_definitions;
  std::unique_ptr<CSharedData> m_shared;
};

TEST_F(ScreenStackSharedDataTest, ChangesOfScreenWriteTheSharedDataOnlyWhenItChanged) {
  m_stack.Start(Make("A"));
  m_stack.Push(Make("B"));
  m_stack.Replace(Make("C"));
  m_stack.Pop("x");
  EXPECT_FALSE(m_folder.Exists("UserData/Share.dat")) << "unchanged shared data writes no file";

  SetSeen(3);
  m_stack.Push(Make("D"));
  EXPECT_EQ(ReadSeen(), 3);
  EXPECT_FALSE(m_shared->IsChanged());
  // The save before cleared the changed state, so each kind of change needs a new value to have
  // something to write.
  SetSeen(4);
  m_stack.Replace(Make("E"));
  EXPECT_EQ(ReadSeen(), 4);
  SetSeen(5);
  m_stack.Pop("y");
  EXPECT_EQ(ReadSeen(), 5);
  SetSeen(6);
  // The table now holds 6 but the file keeps the 5 of the last pop.
  m_stack.Shutdown();
  EXPECT_EQ(ReadSeen(), 5) << "shutting the stack down is no change of screen";
}

TEST_F(ScreenStackSharedDataTest, AFailedSaveShowsTheSaveErrorAndIsTriedAgainAtTheNextChange) {
  m_stack.Start(Make("A"));
  SetSeen(8);
  CRecordedMessageBoxes boxes;
  {
    // The limit lasts for this block alone, because the pop further down must be able to write.
    CWriteLimit fullDisk(0);
    EXPECT_EQ(m_stack.Push(Make("B")), 0) << "the change happens anyway";
  }
  // The file layer's own save-error box comes first, then the stack's.
  ASSERT_FALSE(boxes.GetBoxes().empty());
  EXPECT_NE(boxes.GetBoxes().back().text.find("20594-121"), std::string::npos) << boxes.GetBoxes().back().text;
  EXPECT_FALSE(m_folder.Exists("UserData/Share.dat")) << "nothing half written";
  EXPECT_TRUE(m_shared->IsChanged()) << "not marked saved";
  EXPECT_EQ(m_stack.Pop("r"), CScreenStack::kPopDone);
  EXPECT_EQ(ReadSeen(), 8) << "the next change saves it";
  EXPECT_FALSE(m_shared->IsChanged());
}

}  // namespace
}  // namespace kvq
