// The timed wait and the four blocking waits, run by compiled scripts on a stage over the
// scene frame driver, frame by frame with a manual clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/clock.h"
#include "scene/action.h"
#include "scene/color_node.h"
#include "script/runtime/wait_instructions.h"
#include "foundation/exception.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/manual_clock.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/script_stage_driver.h"
#include "tests/support/silent_sound_channels.h"
#include "tests/support/test_actions.h"

namespace kvq {
namespace {

using test::CScriptStageDriver;
using test::CActionLog;
using test::CTestMotion;


// A stage running main.txt's Main, its frames timed by a manual clock.
class BlockingWaits : public ::testing::Test {
 protected:
  BlockingWaits() : m_clock(1000) {}

  void Run(const std::string& source) {
    stage.Load({{"main.txt", source}});
    stage.Start();
    m_last = m_clock.Now();
  }
  // Advances the clock and gives the stage the frame.
  void Frame(uint32_t milliseconds) {
    m_clock.Advance(milliseconds);
    const uint32_t now = m_clock.Now();
    stage.RunFrame(now - m_last);
    m_last = now;
  }
  int Value(const std::string& name) { return stage.ValueOf(name).GetInt(); }
  CColorNode& AddBox(const std::string& name, int x, int y) {
    return stage.Scene().AddObject(name, std::make_unique<CColorNode>(x, y, 0, 50, 50, 0xFFFFFFFFu, kBlendNormal));
  }

  // Declared before the stage: the actions on its nodes write into it until they are deleted.
  CActionLog log;
  CScriptStageDriver stage;

 private:
  CManualClock m_clock;
  uint32_t m_last = 0;
};

TEST_F(BlockingWaits, TimedWaitEndsAtItsExactMillisecondInsideAFrame) {
  // $at records the stage's time when the statement after the wait runs; a move of 100 ms on
  // the node shows the nodes were advanced exactly to that moment.
  Run("int $r = 0;\nint $t = 20;\nmotion Main() { wait 30; operate $r = 1; wait $t; operate $r = 2; }");
  AddBox("a", 0, 0).AttachAction(CTestMotion(kActionMove, kGroupMove, 100, &log));
  Frame(17);
  EXPECT_EQ(Value("r"), 0);
  Frame(17);  // 34 ms: the statement ran at 30 ms, in the middle of this frame
  EXPECT_EQ(Value("r"), 1);
  // The ready pass of the first frame updates by 0; then the slices of the frames.
  EXPECT_EQ(log.events, (std::vector<std::string>{"start", "update 0", "update 17", "update 13", "update 4"}));
  Frame(15);  // 49 ms: 19 ms of the second wait
  EXPECT_EQ(Value("r"), 1);
  Frame(1);  // 50 ms
  EXPECT_EQ(Value("r"), 2);
  EXPECT_TRUE(stage.IsFinished());
}

TEST_F(BlockingWaits, NegativeWaitExpressionIsFatal) {
  Run("int $t = -5;\nmotion Main() { wait $t; }");
  CRecordedMessageBoxes boxes;
  EXPECT_THROW(Frame(17), CException_Internal);
  EXPECT_EQ(boxes.GetBoxes().size(), 1u);
}

TEST_F(BlockingWaits, WaitKeyEndsOnAPostedEnterAndOnAClick) {
  Run("int $r = 0;\nmotion Main() { WaitKey(); operate $r = 1; WaitKey(); operate $r = 2; }");
  Frame(17);
  EXPECT_EQ(stage.hooks, (std::vector<std::string>{"BeginKeyWait"}));
  EXPECT_EQ(stage.PostKey('A'), 0) << "a key the stage does not accept";
  EXPECT_EQ(stage.Post(0x0204), 0) << "the right button";
  Frame(5000);
  EXPECT_EQ(Value("r"), 0) << "no limit";
  EXPECT_EQ(stage.PostKey(VK_RETURN), 1);
  Frame(17);  // the wait ends in this frame's update; the script goes on in the next frame
  EXPECT_EQ(Value("r"), 0);
  Frame(17);
  EXPECT_EQ(Value("r"), 1);
  EXPECT_EQ(stage.PostClick(10, 10), 1);
  Frame(17);
  Frame(17);
  EXPECT_EQ(Value("r"), 2);
  EXPECT_EQ(stage.hooks, (std::vector<std::string>{"BeginKeyWait", "EndKeyWait", "BeginKeyWait", "EndKeyWait"}));
}

TEST_F(BlockingWaits, WaitKeyLimitEndsOnceMoreThanItHasGoneBy) {
  Run("int $r = 0;\nmotion Main() { WaitKey(limit=40); operate $r = 1; }");
  Frame(20);
  Frame(20);  // 40 ms: not above the limit yet
  EXPECT_EQ(Value("r"), 0);
  Frame(1);
  Frame(1);  // ended in the update of the previous frame, goes on in this one
  EXPECT_EQ(Value("r"), 1);
}

// A limit from a variable is the value the variable is declared with: what the script stores in
// it before the wait changes nothing, and the wait itself reports nothing.
TEST_F(BlockingWaits, WaitKeyLimitIsReadWhenTheScriptCompiles) {
  Run("int $r = 0;\nint $limit = 40;\nstring $text = \"Infinite\";\n"
      "motion Main() { operate $limit = 100000; WaitKey(limit=$limit); operate $r = 1;"
      " operate $text = \"soon\"; WaitKey(limit=$text); operate $r = 2; }");
  Frame(20);
  Frame(21);
  Frame(1);
  EXPECT_EQ(Value("r"), 1) << "the declared 40 ms";
  Frame(100000);
  EXPECT_EQ(Value("r"), 1) << "no limit";
  stage.PostKey(VK_RETURN);
  Frame(17);
  Frame(17);
  EXPECT_EQ(Value("r"), 2);
  ExpectSyntaxError([&] { stage.Load({{"other.txt", "string $soon = \"soon\";\nmotion Main() { WaitKey(limit=$soon); }"}}); },
                    20507);
}

TEST_F(BlockingWaits, WheelCountsOnlyWhereTheStageAcceptsIt) {
  Run("int $r = 0;\nmotion Main() { WaitKey(); operate $r = 1; }");
  Frame(17);
  EXPECT_EQ(stage.Post(0x020A, static_cast<WPARAM>(120) << 16), 0);
  Frame(17);
  EXPECT_EQ(Value("r"), 0);
}

TEST_F(BlockingWaits, WaitDecorWaitsForTheRestOfTheActionsToTheMillisecond) {
  Run("int $r = 0;\nmotion Main() { WaitDecor(to=\"a\", action=\"Move\"); operate $r = 1; WaitDecor(to=\"none\");"
      " operate $r = 2; }");
  AddBox("a", 0, 0).AttachAction(CTestMotion(kActionMove, kGroupMove, 300));
  AddBox("b", 100, 0).AttachAction(CTestMotion(kActionZoom, kGroupZoom, 900));
  Frame(17);
  for (int i = 0; i < 16; ++i) Frame(17);  // 289 ms
  EXPECT_EQ(Value("r"), 0);
  Frame(17);  // 306 ms: the move ended at 300, and a path naming no node ends at once
  EXPECT_EQ(Value("r"), 2);
}

TEST_F(BlockingWaits, WaitDecorWithAComputedPathCompilesWhenItRuns) {
  Run("string $n = \"a\";\nint $r = 0;\nmotion Main() { WaitDecor(to=$n); operate $r = 1; }");
  AddBox("a", 0, 0).AttachAction(CTestMotion(kActionMove, kGroupMove, 50));
  Frame(49);
  EXPECT_EQ(Value("r"), 0);
  Frame(1);
  EXPECT_EQ(Value("r"), 1);
}

TEST_F(BlockingWaits, WaitDecorRestartsWhenAnAwaitedActionIsReplaced) {
  Run("int $r = 0;\nmotion Main() { WaitDecor(to=\"a\"); operate $r = 1; }");
  CColorNode& node = AddBox("a", 0, 0);
  node.AttachAction(CTestMotion(kActionMove, kGroupMove, 100));
  Frame(50);
  // A longer move replaces the first one; the ended notice makes the wait look again.
  node.AttachAction(CTestMotion(kActionMove, kGroupMove, 200));
  Frame(60);
  EXPECT_EQ(Value("r"), 0);
  Frame(139);  // 249 ms: the new move ends 200 ms after it began at 50
  EXPECT_EQ(Value("r"), 0);
  Frame(1);
  EXPECT_EQ(Value("r"), 1);
}

TEST_F(BlockingWaits, WaitWithATimeEndsThatTimeAfterItBegan) {
  // An ended notice while the time part runs does not add the rest again.
  Run("int $r = 0;\nmotion Main() { Wait(time=100, decor=\"a\"); operate $r = 1; }");
  CColorNode& node = AddBox("a", 0, 0);
  node.AttachAction(CTestMotion(kActionMove, kGroupMove, 20));
  node.AttachAction(CTestMotion(kActionZoom, kGroupZoom, 40));
  Frame(17);
  Frame(17);  // the move ended at 20 ms
  Frame(17);  // the zoom ended at 40 ms
  Frame(48);  // 99 ms
  EXPECT_EQ(Value("r"), 0);
  Frame(1);
  EXPECT_EQ(Value("r"), 1);
}

TEST_F(BlockingWaits, WaitWithTimeThenActionsStillRunning) {
  Run("int $r = 0;\nmotion Main() { Wait(time=50, decor=\"a\", decor_action=\"Zoom\"); operate $r = 1; Wait(); "
      "operate $r = 2; }");
  AddBox("a", 0, 0).AttachAction(CTestMotion(kActionZoom, kGroupZoom, 80));
  Frame(79);
  EXPECT_EQ(Value("r"), 0);
  Frame(1);
  EXPECT_EQ(Value("r"), 2) << "a Wait with nothing set ends at once";
}

TEST_F(BlockingWaits, SoundWaitsAskTheChannels) {
  test::CSilentSoundChannels channels;
  stage.soundChannels = &channels;
  channels.restTime = 30;
  Run("int $r = 0;\nmotion Main() { WaitSound(to=\"BGM1\", action=\"Volume\"); operate $r = 1;"
      " Wait(time=10, sound=\"SE2\", sound_action=\"Play\"); operate $r = 2; WaitSound(); operate $r = 3; }");
  Frame(17);
  EXPECT_EQ(Value("r"), 0);
  channels.Advance(17);
  Frame(17);
  EXPECT_EQ(Value("r"), 0);
  channels.Advance(17);
  Frame(17);  // silent now: the sound wait ends in this frame's update
  EXPECT_EQ(Value("r"), 0);
  EXPECT_EQ(stage.GetWaiter(), nullptr);
  EXPECT_EQ(channels.asked.front(), "BGM1 3");
  // The next frame: the time part of the second wait, then silent channels; the last wait
  // finds every channel silent in its Begin and the script goes on in the same frame.
  Frame(17);
  EXPECT_EQ(Value("r"), 3);
  EXPECT_EQ(stage.hooks.front(), "BeginSkippableWait BGM1");
}

TEST_F(BlockingWaits, FinishEndsThePendingWaiter) {
  // The key wait is ended by the stop, not left pending until a key comes.
  Run("motion Main() { WaitKey(); }\nmotion Stop() { finish; }");
  Frame(17);
  ASSERT_NE(stage.GetWaiter(), nullptr);
  stage.StopThread();
  EXPECT_EQ(stage.GetWaiter(), nullptr);
  EXPECT_EQ(stage.hooks.back(), "EndKeyWait");
  EXPECT_FALSE(stage.IsRunnable());
}

TEST_F(BlockingWaits, ASecondBlockingInstructionEndsTheFirst) {
  Run("motion Main() { WaitKey(); }");
  Frame(17);
  CWaitKeyInstruction second(-1);
  stage.Execute(second);
  EXPECT_EQ(stage.hooks, (std::vector<std::string>{"BeginKeyWait", "EndKeyWait", "BeginKeyWait"}));
}

}  // namespace
}  // namespace kvq
