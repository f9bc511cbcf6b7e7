// The time-critical switch and the scene return, run on a stage over the scene frame driver.
#include "script/runtime/screen_instructions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "script/runtime/frame_timing.h"
#include "script/runtime/statement_instructions.h"
#include "tests/support/hand_built_main.h"
#include "tests/support/recorded_screen_stack.h"
#include "tests/support/script_stage_driver.h"
#include "tests/support/time_critical_reset.h"

namespace kvq {
namespace {

using test::Body;

// The constructor declares $r before a test body compiles an assignment to it. Members die in
// reverse order, so the reset object outlives the stage.
class ScreenInstructions : public ::testing::Test {
 protected:
  ScreenInstructions() { stage.Declare("r", MakeIntVariant(0)); }

  // Main: the instructions between a frame push and pop.
  void Run(test::InstructionList body) {
    test::NamedMethods methods;
    methods.emplace_back("Main", test::FramedMethod(std::move(body)));
    test::StartHandBuiltMain(stage, std::move(methods));
  }
  std::unique_ptr<CInstruction> Set(int value) {
    return std::make_unique<CExpressionInstruction>(stage.Compile("$r = " + std::to_string(value)));
  }
  int Result() { return stage.ValueOf("r").GetInt(); }

  test::CTimeCriticalReset reset;
  test::CScriptStageDriver stage;
  test::CRecordedScreenStack screens;
};

TEST_F(ScreenInstructions, SceneReturnEndsTheSliceThenLeavesTheScreenWithAnEmptyResult) {
  // With a screen stack set, the return also records a pop. The next test leaves the stack unset
  // and sees only the slice end.
  stage.screenStack = &screens;
  Run(Body(Set(1), std::make_unique<CSceneReturnInstruction>(), Set(2)));
  stage.RunFrame(17);
  EXPECT_EQ(Result(), 1);
  EXPECT_EQ(screens.pops, std::vector<std::string>{""});
  stage.RunFrame(17);
  EXPECT_EQ(Result(), 2) << "the statements after it run in the next frame";
  // The count stays at 1 because the thread resumes behind the return instead of running it again.
  EXPECT_EQ(screens.pops.size(), 1u);
}

TEST_F(ScreenInstructions, SceneReturnOutsideAStackOfScreensOnlyEndsTheSlice) {
  Run(Body(std::make_unique<CSceneReturnInstruction>(), Set(2)));
  stage.RunFrame(17);
  // Still 0 after the first frame: the slice ended before Set(2), although there was no screen to
  // leave.
  EXPECT_EQ(Result(), 0);
  stage.RunFrame(17);
  EXPECT_EQ(Result(), 2);
}

TEST_F(ScreenInstructions, TimeCriticalModeIgnoresFrameBreaksUntilSwitchedOff) {
  stage.screenStack = &screens;
  // Frame 1 switches the mode on, passes the first return, sets 1, switches the mode off and stops
  // at the second return. Frame 2 sets 2 and switches the mode on again. Both returns pop in frame
  // 1, hence two pops.
  Run(Body(std::make_unique<CTimeCriticalInstruction>(true), std::make_unique<CSceneReturnInstruction>(), Set(1),
           std::make_unique<CTimeCriticalInstruction>(false), std::make_unique<CSceneReturnInstruction>(), Set(2),
           std::make_unique<CTimeCriticalInstruction>(true)));
  stage.RunFrame(17);
  EXPECT_EQ(Result(), 1) << "the first frame break was ignored";
  EXPECT_FALSE(IsTimeCritical());
  EXPECT_EQ(screens.pops.size(), 2u) << "the screen leaves either way";
  stage.RunFrame(17);
  EXPECT_EQ(Result(), 2);
  EXPECT_TRUE(IsTimeCritical()) << "the mode outlives the script that set it";
  // The mode also refuses draw requests, and here it is still on after the script's last
  // statement.
  EXPECT_FALSE(stage.RequestDraw());
}

TEST_F(ScreenInstructions, CopiesKeepTheirFlagAndNumbers) {
  const CTimeCriticalInstruction on(true);
  const std::unique_ptr<CInstruction> copy(on.Clone());
  EXPECT_TRUE(static_cast<CTimeCriticalInstruction&>(*copy).GetFlag());
  EXPECT_EQ(copy->GetTypeId(), 30003u);
  EXPECT_EQ(copy->GetKind(), kKindStatement);
  // The temporary dies at the end of this statement, so the checks below rely on the clone
  // standing on its own. The caller owns what Clone returns.
  const std::unique_ptr<CInstruction> sceneReturn(CSceneReturnInstruction().Clone());
  EXPECT_EQ(sceneReturn->GetTypeId(), 30045u);
  EXPECT_EQ(sceneReturn->GetKind(), kKindStatement);
}

}  // namespace
}  // namespace kvq
