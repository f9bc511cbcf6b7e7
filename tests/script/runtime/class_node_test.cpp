// Class nodes running classes compiled from engine scripts, on a stage over the scene frame
// driver: the time split of a frame, events, calls, locks, busy answers, the built-in node
// queries and instructions aimed at child class nodes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "scene/action.h"
#include "script/runtime/class_node.h"
#include "script/runtime/frame_timing.h"
#include "script/runtime/wait_instructions.h"
#include "script/values/command_value.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/script_stage_driver.h"
#include "tests/support/test_actions.h"
#include "tests/support/time_critical_reset.h"

namespace kvq {
namespace {

using test::CActionLog;
using test::CScriptStageDriver;
using test::CTestMotion;


const char kBoxScript[] = R"(int $shared = 0;
class Box {
  int $a = 0;
  float $x = 0.0;
  int $w = -1;
  bool $exists = false;
  method Box(int $start = 5) { operate $a = $start; }
  method Run() { operate $a = 1; wait 10; operate $a = 2; }
  method Nest() { operate $a = 1; call Sub(); operate $a = $a + 10; }
  method Sub() { operate $a = $a * 2; wait 5; operate $a = $a + 100; }
  method Down(int $n = 0) { operate $a = $a + 1; if ($n > 0) { call Down(n = $n - 1); } }
  method Long() { wait 1000; }
  method Break() { operate $a = 1; Draw(); operate $a = 2; }
  method Share() { operate $shared = $shared + 1; }
  method Ask() { operate $x = GetDecorX("kid"); operate $w = GetDecorW("nothing"); operate $exists = IsExistDecor("k*"); }
  method AskGlobal() { operate $x = GetDecorGlobalX("nothing"); }
  function int Twice(int $v) { return $v * 2; }
  function int Fact(int $n) { if ($n <= 1) { return 1; } return $n * Fact($n - 1); }
  method Compute() { operate $a = Fact(5) + Twice(Twice($a)); }
}
)";

class ClassNodes : public ::testing::Test {
 protected:
  ClassNodes() { stage.Load({{"box.txt", kBoxScript}}); }

  CClassNode& AddBox(const std::string& name, const CCommandValue& command = CCommandValue("Box")) {
    return stage.Scene().AddObject(name, std::make_unique<CClassNode>(0, 0, 0, CFilePath("box.txt"), command));
  }
  static int Member(CClassNode& node, const std::string& name) {
    return node.GetMemberVariables().Find(name)->GetValue().GetInt();
  }
  // A plain child of the node with a move of 100 ms that logs its updates.
  CNodeBase& AddLoggedChild(CClassNode& node, double x = 0) {
    node.AddChild("kid", std::make_unique<CNode>(x, 0, 0));
    CNodeBase& kid = *node.FindChildByPath("kid");
    kid.Start();
    kid.AttachAction(CTestMotion(kActionMove, kGroupMove, 100, &log));
    log.events.clear();
    return kid;
  }

  CActionLog log;
  CScriptStageDriver stage;
};

TEST_F(ClassNodes, WaitInsideAFrameResumesInTheSameFrameAfterTheChildrenAdvanced) {
  CClassNode& box = AddBox("box");
  AddLoggedChild(box);
  box.OnCommand(CCommandValue("Run"));  // runs at once up to its wait
  EXPECT_EQ(Member(box, "a"), 1);
  stage.RunFrame(17);
  EXPECT_EQ(Member(box, "a"), 2);
  // 10 ms up to the end of the wait, the statement, then the 7 ms that were left.
  EXPECT_EQ(log.events, (std::vector<std::string>{"update 10", "update 7"}));
  EXPECT_TRUE(box.IsFinished());
}

// A frame break ends the node's slice unless one of the main loop's timing modes is on; in one
// the node answers that the request was granted and runs on.
TEST_F(ClassNodes, FrameBreakEndsTheSliceOutsideTheTimingModes) {
  test::ForEachTimingMode(stage, [this](const char* mode, bool fixed) {
    CClassNode& box = AddBox(mode);
    EXPECT_EQ(box.IsFrameClockFixed(), fixed);
    box.OnCommand(CCommandValue("Break"));
    EXPECT_EQ(Member(box, "a"), fixed ? 2 : 1);
    stage.RunFrame(17);
    EXPECT_EQ(Member(box, "a"), 2);
    EXPECT_TRUE(box.RestartFrameClock()) << "granted by the stage, or counted as granted";
  });
}

TEST_F(ClassNodes, ConstructorRunsWithTheCreationCommandsArguments) {
  CCommandValue withStart("Box");
  withStart.AddParam("start", 7);
  EXPECT_EQ(Member(AddBox("given", withStart), "a"), 7);
  EXPECT_EQ(Member(AddBox("plain"), "a"), 5);
}

TEST_F(ClassNodes, EmptyCreationCommandHasNoClassAndOnlyAdvancesItsChildren) {
  CClassNode& box = AddBox("empty", CCommandValue());
  AddLoggedChild(box);
  EXPECT_EQ(box.GetMemberTable(), nullptr);
  EXPECT_TRUE(box.IsFinished());
  EXPECT_FALSE(box.IsRunnable());
  stage.RunFrame(17);
  EXPECT_EQ(log.events, (std::vector<std::string>{"update 17"}));
}

TEST_F(ClassNodes, CallJoinsTheRunningLoopInsteadOfStartingAnother) {
  CClassNode& box = AddBox("box");
  box.OnCommand(CCommandValue("Nest"));
  EXPECT_EQ(Member(box, "a"), 2);  // inside Sub, waiting
  EXPECT_EQ(box.GetThread().GetCallDepth(), 2u);  // the empty start, then Nest
  stage.RunFrame(17);
  EXPECT_EQ(Member(box, "a"), 112);  // Sub ended at 5 ms, then the rest of Nest
  EXPECT_TRUE(box.IsFinished());
  EXPECT_FALSE(box.IsUpdating());
}

TEST_F(ClassNodes, MethodCallingItselfDeepRecursesOnTheThreadNotTheNativeStack) {
  CClassNode& box = AddBox("box");
  CCommandValue down("Down");
  down.AddParam("n", 9000);
  box.OnCommand(down);
  EXPECT_EQ(Member(box, "a"), 5 + 9001);
  EXPECT_TRUE(box.IsFinished());
}

TEST_F(ClassNodes, LockedNodeIgnoresMethodCommandsUntilUnlocked) {
  CClassNode& box = AddBox("box");
  box.OnCommand(CCommandValue("#Lock"));
  EXPECT_TRUE(box.IsLocked());
  box.OnCommand(CCommandValue("Run"));
  EXPECT_EQ(Member(box, "a"), 5);
  box.OnCommand(CCommandValue("#Unlock"));
  box.OnCommand(CCommandValue("Run"));
  EXPECT_EQ(Member(box, "a"), 1);
}

TEST_F(ClassNodes, RunningScriptIsBusyUnlessTheNodeIsSilent) {
  CClassNode& box = AddBox("box");
  box.OnCommand(CCommandValue("Long"));
  EXPECT_TRUE(box.IsBusy(1));
  EXPECT_TRUE(box.IsBusy(6));
  EXPECT_FALSE(box.IsBusy(2));
  EXPECT_EQ(box.GetRestTime(1), kEndlessRestTime);
  box.SetSilent(true);
  EXPECT_FALSE(box.IsBusy(1));
  EXPECT_EQ(box.GetRestTime(1), 0u);
}

TEST_F(ClassNodes, FileMembersAreSharedByTheNodesOfTheFile) {
  CClassNode& first = AddBox("first");
  CClassNode& second = AddBox("second");
  first.OnCommand(CCommandValue("Share"));
  second.OnCommand(CCommandValue("Share"));
  EXPECT_EQ(first.FindVariable("shared")->GetValue().GetInt(), 2);
}

TEST_F(ClassNodes, FunctionsOfTheNodesClassCallEachOtherAndThemselves) {
  CClassNode& box = AddBox("box", CCommandValue("Box"));
  box.OnCommand(CCommandValue("Compute"));
  EXPECT_EQ(Member(box, "a"), 120 + 5 * 4);
}

// A class nested in a file calls the file class's functions as settled when compiled: they run
// on the stage, over the file's members, without a name look-up; a name that one of the node's
// built-ins answers still goes to the built-in, as a call by name does.
TEST(ClassNodeCalls, NestedClassCallsTheEnclosingClassesFunctionsWithoutTheirNames) {
  CScriptStageDriver stage;
  stage.Load({{"main.txt", R"(int $base = 4;
function int Triple(int $v) { return $v * 3 + $base; }
function float GetDecorX(string $name) { return 99.0; }
class Box {
  int $a = 1;
  float $x = 0.0;
  method Box() { }
  method Go() { operate $a = Triple($a + 1); operate $x = GetDecorX("nothing"); }
}
)"}});
  CClassNode& box = stage.Scene().AddObject(
      "box", std::make_unique<CClassNode>(0, 0, 0, CFilePath("main.txt"), CCommandValue("Box")));
  box.OnCommand(CCommandValue("Go"));
  EXPECT_EQ(box.GetMemberVariables().Find("a")->GetValue().GetInt(), (1 + 1) * 3 + 4);
  EXPECT_EQ(box.GetMemberVariables().Find("x")->GetValue().GetDouble(), 0.0) << "the node's built-in answers";
  EXPECT_EQ(stage.callsByName, 0);
}

// $B and $A are declared after the code that names the members around them, and sort before
// them: the nested class still reaches its own members and the file's.
TEST(ClassNodeCalls, NestedClassReachesMembersDeclaredAfterItsCode) {
  CScriptStageDriver stage;
  stage.Load({{"late.txt", R"(int $base = 4;
class Box {
  int $a = 1;
  method Box() { }
  function int Triple(int $v) { return $v * 3 + $base; }
  method Go() { operate $a = $a + $base + Triple(2); }
  int $B = 0;
}
int $A = 0;
)"}});
  CClassNode& box = stage.Scene().AddObject(
      "box", std::make_unique<CClassNode>(0, 0, 0, CFilePath("late.txt"), CCommandValue("Box")));
  box.OnCommand(CCommandValue("Go"));
  EXPECT_EQ(box.GetMemberVariables().Find("a")->GetValue().GetInt(), 1 + 4 + (2 * 3 + 4));
  EXPECT_EQ(box.GetMemberVariables().Find("B")->GetValue().GetInt(), 0);
}

TEST_F(ClassNodes, BuiltInNodeQueriesAnswerFromTheNode) {
  CClassNode& box = AddBox("box");
  AddLoggedChild(box, 12.5);
  box.OnCommand(CCommandValue("Ask"));
  EXPECT_DOUBLE_EQ(box.GetMemberVariables().Find("x")->GetValue().GetDouble(), 12.5);
  EXPECT_EQ(Member(box, "w"), 0);
  EXPECT_TRUE(box.GetMemberVariables().Find("exists")->GetValue().GetBool());
  ExpectInternalError([&box] { box.OnCommand(CCommandValue("AskGlobal")); }, 20084, 154);
}

TEST_F(ClassNodes, InstructionAimedAtAChildClassNodeRunsInTheChildsScriptObject) {
  CClassNode& outer = AddBox("outer");
  outer.AddChild("inner", std::make_unique<CClassNode>(0, 0, 0, CFilePath("box.txt"), CCommandValue("Box")));
  auto& inner = dynamic_cast<CClassNode&>(*outer.FindChildByPath("inner"));
  inner.Start();
  CWaitKeyInstruction waitKey(-1);
  outer.Execute("inner", waitKey);
  EXPECT_EQ(outer.GetWaiter(), nullptr);
  ASSERT_NE(inner.GetWaiter(), nullptr);
  EXPECT_FALSE(inner.IsRunnable());
  stage.PostKey(VK_RETURN);
  stage.RunFrame(17);  // the pressed wait ends at its next update
  EXPECT_EQ(inner.GetWaiter(), nullptr);
}

TEST_F(ClassNodes, RemovedNodeLeavesNoWaiterListeningOnTheStage) {
  CClassNode& box = AddBox("box");
  CWaitKeyInstruction waitKey(-1);
  box.Execute(waitKey);
  ASSERT_NE(box.GetWaiter(), nullptr);
  stage.Scene().Root().RemoveByPath("box");
  stage.RunFrame(17);  // the ready pass deletes the node
  EXPECT_EQ(stage.Scene().Root().FindChildByPath("box"), nullptr);
  EXPECT_EQ(stage.PostKey(VK_RETURN), 0);
}

TEST(ClassNodeAlone, WithoutAStageAnswersNothingAndRefusesCallsElsewhere) {
  CClassNode box(0, 0, 0, CFilePath("box.txt"), CCommandValue("Box"));
  EXPECT_EQ(box.GetClassRegistry(), nullptr);
  EXPECT_EQ(box.GetTopStage(), nullptr);
  EXPECT_EQ(box.GetHostStage(), nullptr);
  EXPECT_EQ(box.GetScreenStack(), nullptr);
  EXPECT_EQ(box.GetFocusNavigator(), nullptr);
  EXPECT_EQ(box.GetControlGroupRegistry(), nullptr);
  EXPECT_EQ(box.GetSoundChannels(), nullptr);
  EXPECT_FALSE(box.RestartFrameClock());
  EXPECT_EQ(box.GetRootNode(), &box);
  ExpectInternalError([&box] { box.RunCommandAt(CFilePath("box.txt"), CCommandValue("Run")); }, 20083, 48);
}

TEST(ScriptObjectDefaults, AcceptOnlyTheLeftButtonEnterAndSpace) {
  CClassNode box(0, 0, 0, CFilePath(), CCommandValue());
  CScriptObject& object = box;
  for (int message : {512, 513, 514, 516}) {
    const bool left = message == 513;
    EXPECT_EQ(object.AcceptsMouseMessage(message), left) << message;
    EXPECT_EQ(object.AcceptsSelectMouseMessage(message), left) << message;
    EXPECT_EQ(object.AcceptsControlMouseMessage(message), left) << message;
  }
  for (int key : {13, 32, 27, 65}) {
    const bool press = key == 13 || key == 32;
    EXPECT_EQ(object.AcceptsKey(key), press) << key;
    EXPECT_EQ(object.AcceptsSelectKey(key), press) << key;
    EXPECT_EQ(object.AcceptsControlKey(key), press) << key;
  }
  EXPECT_DOUBLE_EQ(object.GetZoom(), 1.0);
  EXPECT_TRUE(object.CanReady());
}

}  // namespace
}  // namespace kvq
