// Sub-stages inside a stage over the scene frame driver: their own compiled scripts and class
// nodes, the layer that the stage's opacity leaves alone, their own listeners with the control
// lock, holds, and restarts that must not leave the old script's waiter behind.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "scene/color_node.h"
#include "script/runtime/class_node.h"
#include "script/runtime/frame_timing.h"
#include "script/runtime/node_action_instruction.h"
#include "script/runtime/sub_stage_node.h"
#include "tests/support/memory_compile.h"
#include "tests/support/script_stage_driver.h"
#include "tests/support/stage_doubles.h"
#include "tests/support/time_critical_reset.h"

namespace kvq {
namespace {

using test::CScriptStageDriver;
using test::CTestControl;
using test::CTestStageAlphaAction;
using test::CTestStageHoldAction;


// Takes every message it is offered.
struct CCountingListener : public CMessageListener {
  // The incremented count doubles as the return value, so it is already nonzero for the first
  // message; returning the old count would answer 0 there.
  int OnMessage(HWND, UINT, WPARAM, LPARAM) override { return ++count; }
  int count = 0;
};

// The tests share one enclosing stage and drive it by hand: add a sub-stage, share its scripts,
// load one, run frames of chosen lengths, then read script variables back. Share has to come
// before Load, because the sources exist only in memory.
class SubStages : public ::testing::Test {
 protected:
  // The scene takes ownership and the returned reference points into it. The node starts with an
  // empty path and command, so it has no script until Load. Tests that add several sub-stages to
  // the same stage pass a different name for each.
  CSubStageNode& AddStage(const std::string& name = "sub") {
    return stage.Scene().AddObject(name, std::make_unique<CSubStageNode>(0, 0, 0, CFilePath(), CCommandValue()));
  }
  // Compiles the files into the run's shared classes, where the sub-stage's registry finds them
  // even after a load clears it; each test uses file names of its own.
  static void Share(CSubStageNode& sub, const std::map<std::string, std::string>& files) {
    // Each file is compiled with the whole map at hand, not just its own text. The lambda captures
    // the loop's variables by reference, so it is only good during this iteration.
    for (const auto& file : files) {
      const std::string& name = file.first;
      test::ShareClass(CFilePath(name), [&] { return test::CompileFromMemory(files, name, &sub, &sub, sub.GetScriptVersion()); });
    }
  }
  // Reads the variable from the class declarations of the file, under its name without the $.
  // Nothing is checked on the way, so the file must be loaded and the name declared there.
  static int Member(CSubStageNode& sub, const std::string& file, const std::string& name) {
    return sub.GetClassRegistry()->GetClass(CFilePath(file))->GetMembers().GetDeclarations().Find(name)->GetValue().GetInt();
  }
  // With the default step, Frames(5) advances the stage by 50 ms in five separate frames, which is
  // what timed fades need to show their middle.
  void Frames(int count, uint32_t ms = 10) {
    for (int i = 0; i < count; ++i) stage.RunFrame(ms);
  }

  CScriptStageDriver stage;
};

TEST_F(SubStages, RunItsCompiledScriptAndTheClassNodesInsideIt) {
  CSubStageNode& sub = AddStage();
  Share(sub, {{"sub_run.txt", "int $n = 0;\nmotion Main() { operate $n = 1; wait 10; operate $n = 2; }\n"},
              {"sub_run_box.txt",
               "class Box { int $a = 0; method Box() { operate $a = 3; } method Go() { wait 10; operate $a = 4; } }\n"}});
  // With an empty command the script begins at Main; the restart test below passes "Other" to
  // begin elsewhere.
  sub.Load(CFilePath("sub_run.txt"), CCommandValue(), false);
  sub.AddChild("box", std::make_unique<CClassNode>(0, 0, 0, CFilePath("sub_run_box.txt"), CCommandValue("Box")));
  auto& box = dynamic_cast<CClassNode&>(*sub.FindChildByPath("box"));
  box.Start();
  // The class node belongs to the sub-stage for script purposes, while its host stage is the
  // outermost one. The casts bring both sides to the same base pointer type before they are
  // compared.
  EXPECT_EQ(box.GetStage(), static_cast<CScriptObject*>(&sub));
  EXPECT_EQ(box.GetHostStage(), static_cast<CScriptObject*>(&stage));
  // No frame has run yet, so the 3 shows that the constructor was run by Start itself.
  EXPECT_EQ(box.GetMemberVariables().Find("a")->GetValue().GetInt(), 3);
  box.OnCommand(CCommandValue("Go"));
  // One frame of 17 ms is longer than both waits of 10 ms, so Main and Go each get past their wait
  // in this single frame.
  stage.RunFrame(17);
  EXPECT_EQ(Member(sub, "sub_run.txt", "n"), 2);
  EXPECT_EQ(box.GetMemberVariables().Find("a")->GetValue().GetInt(), 4);
  EXPECT_TRUE(sub.IsFinished());
}

// The sub-stage's frame break ends its slice unless the enclosing stage reports a timing mode;
// it never answers that it was granted.
TEST_F(SubStages, FrameBreakEndsTheSliceOutsideTheTimingModes) {
  // The callback runs once per timing mode on the same stage, hence the mode's name as the node
  // name. The flag says whether the frame clock is expected to be fixed in that mode.
  test::ForEachTimingMode(stage, [this](const char* mode, bool fixed) {
    CSubStageNode& sub = AddStage(mode);
    Share(sub, {{"sub_break.txt", "int $n = 0;\nmotion Main() { operate $n = 1; Draw(); operate $n = 2; }\n"}});
    sub.Load(CFilePath("sub_break.txt"), CCommandValue(), false);
    stage.RunFrame(17);
    EXPECT_EQ(sub.IsFrameClockFixed(), fixed);
    // With a fixed clock Draw() does not stop the script, so both assignments happen in the first
    // frame. Otherwise the slice ends after $n = 1 and the second frame brings the 2.
    EXPECT_EQ(Member(sub, "sub_break.txt", "n"), fixed ? 2 : 1);
    stage.RunFrame(17);
    EXPECT_EQ(Member(sub, "sub_break.txt", "n"), 2);
    EXPECT_FALSE(sub.RestartFrameClock());
  });
}

TEST_F(SubStages, ChildBelowZeroKeepsItsOpacityWhileTheStageFades) {
  // An opaque background under everything, as a screen has, so that redrawn areas start clean.
  stage.Scene().AddObject("background", std::make_unique<CColorNode>(0, 0, -100, 800, 600, 0xFF000000u, kBlendNormal));
  CSubStageNode& sub = AddStage();
  // The squares are 50 wide and start at x 0 and x 100, so the pixels at (10, 10) and (110, 10)
  // each sample exactly one of them.
  for (const auto& [name, x, z, color] : {std::tuple{"back", 0, -1, 0xFFFF0000u}, std::tuple{"front", 100, 0, 0xFF00FF00u}}) {
    sub.AddChild(name, std::make_unique<CColorNode>(x, 0, z, 50, 50, color, kBlendNormal));
    sub.FindChildByPath(name)->Start();
    sub.FindChildByPath(name)->Show();
  }
  // A frame of 0 ms draws the scene without moving time, which gives the unfaded green to compare
  // against.
  stage.RunFrame(0);
  EXPECT_EQ(stage.Scene().GetPicture().GetPixel(110, 10), 0xFF00FF00u);
  CActionInstruction fade(std::make_unique<CTestStageAlphaAction>(0.0, 100));
  sub.Execute(fade);
  Frames(5);
  // After 50 of the 100 ms the opacity is 0.5, and green 255 over black gives 127.5; the tolerance
  // of 2 absorbs rounding. The shift by 8 takes the green byte out of the ARGB pixel.
  EXPECT_NEAR((stage.Scene().GetPicture().GetPixel(110, 10) >> 8) & 0xFF, 127, 2);  // half way
  Frames(5);
  EXPECT_DOUBLE_EQ(sub.GetStageAlpha(), 0.0);
  // The mask drops the alpha byte, so only the colour counts: the red square is untouched, and the
  // green one has given way to the black background.
  EXPECT_EQ(stage.Scene().GetPicture().GetPixel(10, 10) & 0xFFFFFFu, 0xFF0000u);
  EXPECT_EQ(stage.Scene().GetPicture().GetPixel(110, 10) & 0xFFFFFFu, 0u);
  EXPECT_EQ(sub.GetSize().width, 800);
  EXPECT_EQ(sub.GetSize().height, 600);
}

TEST_F(SubStages, GlobalQueriesOfAChildTakeItsLayerIntoAccount) {
  CSubStageNode& sub = stage.Scene().AddObject(
      "placed", std::make_unique<CSubStageNode>(30, 40, 0, CFilePath(), CCommandValue()));
  for (const auto& [name, z] : {std::pair{"back", -1}, std::pair{"front", 0}}) {
    sub.AddChild(name, std::make_unique<CColorNode>(5, 6, z, 50, 50, 0xFFFFFFFFu, kBlendNormal));
    sub.FindChildByPath(name)->Start();
    sub.FindChildByPath(name)->Show();
  }
  // The path makes this a child of "front". The loop above has not started or shown it, so that
  // follows separately.
  sub.AddChild("front/inner", std::make_unique<CColorNode>(1, 1, 0, 5, 5, 0xFFFFFFFFu, kBlendNormal));
  CNodeBase& back = *sub.FindChildByPath("back");
  CNodeBase& front = *sub.FindChildByPath("front");
  CNodeBase& inner = *sub.FindChildByPath("front/inner");
  inner.Start();
  inner.Show();
  // Any value strictly between 0 and 1 tells the layers apart while everything still counts as
  // shown; 0 is tried at the end.
  sub.SetStageAlpha(0.25);
  const struct {
    const char* name;
    CNodeBase& node;
    double alpha;
  } cases[] = {{"z below 0: the second layer", back, 1.0},
               {"z 0: the stage's opacity", front, 0.25},
               {"inside a z 0 child", inner, 0.25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // MultiplyGlobalAlpha multiplies into its argument, so starting from 1.0 leaves just the
    // product of the opacities above the node. Both transforms below must agree with it.
    double alpha = 1.0;
    c.node.MultiplyGlobalAlpha(alpha);
    EXPECT_DOUBLE_EQ(alpha, c.alpha);
    EXPECT_DOUBLE_EQ(c.node.GetGlobalTransform().opacity, c.alpha);
    EXPECT_DOUBLE_EQ(c.node.GetChildGlobalTransform().opacity, c.alpha);
    EXPECT_TRUE(c.node.IsShown());
  }
  // The sub-stage sits at (30, 40) and the children at (5, 6), so x is 30 + 5 = 35 and y is 40 + 6
  // = 46.
  EXPECT_DOUBLE_EQ(back.GetGlobalPosition().x, 35.0) << "the layers add no offset";
  EXPECT_DOUBLE_EQ(front.GetGlobalPosition().y, 46.0);
  sub.SetStageAlpha(0.0);
  EXPECT_TRUE(back.IsShown());
  EXPECT_FALSE(front.IsShown()) << "faded out with the stage";
  EXPECT_FALSE(inner.IsShown());
}

TEST_F(SubStages, StructFunctionsRunInTheSubStageWithTheStructsMembers) {
  CSubStageNode& sub = AddStage();
  Share(sub, {{"sub_struct.txt",
               "int $sum = 100;\n"
               "int $out = 0;\n"
               "function int Twice(int $v) { return $v * 2 + $sum; }\n"
               "struct Acc { int $sum = 0; function int Add(int $k) { $sum = $sum + $k; return Twice($sum); } }\n"
               "Acc $tally;\n"
               "motion Main() { operate $out = $tally.Add(3); operate $out = $out + $tally.Add(4); }\n"}});
  sub.Load(CFilePath("sub_struct.txt"), CCommandValue(), false);
  stage.RunFrame(10);
  // The first Add makes the struct's $sum 3 and returns 106, the second makes it 7 and returns
  // 114, so $out is 220. Mixing up the two variables named $sum would change both terms.
  EXPECT_EQ(Member(sub, "sub_struct.txt", "out"), (3 * 2 + 100) + (7 * 2 + 100))
      << "the struct's $sum inside its function, the class's inside the class function it calls";
  EXPECT_EQ(Member(sub, "sub_struct.txt", "sum"), 100);
}

// Counts the calls that reach the sub-stage by their names.
class CCountingSubStage : public CSubStageNode {
 public:
  CCountingSubStage() : CSubStageNode(0, 0, 0, CFilePath(), CCommandValue()) {}
  // Only counts and then forwards, so scripts behave as in a plain sub-stage. A count of 0
  // afterwards means that no script call had to be looked up through this method.
  void CallFunction(CVariant& result, const CFunctionCall& call) override {
    ++callsByName;
    CSubStageNode::CallFunction(result, call);
  }
  int callsByName = 0;
};

TEST_F(SubStages, StructFunctionsReachMembersDeclaredLaterAndCallFunctionsSettledWhenCompiled) {
  auto& sub = stage.Scene().AddObject("sub", std::make_unique<CCountingSubStage>());
  // $A (the struct's) and $B (the file's) come after the code and sort before every other
  // member; Add calls its sibling Bump and the class's Twice, which reads the class's $sum.
  Share(sub, {{"sub_struct_late.txt",
               "int $sum = 100;\n"
               "int $out = 0;\n"
               "function int Twice(int $v) { return $v * 2 + $sum; }\n"
               "struct Acc {\n"
               "  int $sum = 0;\n  int $step = 1;\n"
               "  function int Bump(int $v) { return $v + $step; }\n"
               "  function int Add(int $k) { $sum = $sum + $k; return Bump(Twice($sum)); }\n"
               "  int $A = 0;\n"
               "}\n"
               "Acc $tally;\n"
               "motion Main() { operate $out = $tally.Add(3); operate $out = $out + $tally.Add(4); }\n"
               "int $B = 0;\n"}});
  sub.Load(CFilePath("sub_struct_late.txt"), CCommandValue(), false);
  stage.RunFrame(10);
  // Bump adds the struct's $step of 1 to each result of Twice: 107 + 115 = 222.
  EXPECT_EQ(Member(sub, "sub_struct_late.txt", "out"), (3 * 2 + 100 + 1) + (7 * 2 + 100 + 1));
  EXPECT_EQ(Member(sub, "sub_struct_late.txt", "sum"), 100);
  // $B is never assigned in the script, so a changed value would mean that some write landed on
  // the wrong member.
  EXPECT_EQ(Member(sub, "sub_struct_late.txt", "B"), 0);
  EXPECT_EQ(sub.callsByName, 0);
}

// Functions a struct takes over from its bases were compiled against the bases' members; the
// derived structs add members that sort before and between them. Their calls of each other are
// settled when compiled.
TEST_F(SubStages, InheritedStructFunctionsReachTheirMembersInTheDerivedStruct) {
  auto& sub = stage.Scene().AddObject("sub", std::make_unique<CCountingSubStage>());
  Share(sub, {{"sub_struct_base.txt",
               "int $out = 0;\n"
               "struct P { int $x = 1; function int Bump() { $x = $x + 1; return $x; }\n"
               "  function int Get() { return Bump() * 10; } }\n"
               "struct Q : P { int $a = 5; function int Both() { return Get() + $a; } }\n"
               "struct R : Q { int $b = 7; int $m = 3; function int All() { return Both() + $b * $m + $x; } }\n"
               "Q $q;\n"
               "R $r;\n"
               "motion Main() { operate $out = $q.Get() * 1000 + $r.All(); }\n"}});
  sub.Load(CFilePath("sub_struct_base.txt"), CCommandValue(), false);
  stage.RunFrame(10);
  // In $q, Bump raises $x to 2 and Get returns 20, times 1000. In $r, which has its own $x, Both
  // gives 20 + 5, $b * $m gives 21 and $x, read after the call, is 2: 48 in all, so $out is 20048.
  EXPECT_EQ(Member(sub, "sub_struct_base.txt", "out"), 20 * 1000 + (20 + 5 + 7 * 3 + 2));
  EXPECT_EQ(sub.callsByName, 0);
}

TEST_F(SubStages, OwnControlsTakeClicksUnlessTheControlLockPassesThemOn) {
  CSubStageNode& sub = AddStage();
  sub.AddChild("button", std::make_unique<CTestControl>());
  auto& button = dynamic_cast<CTestControl&>(*sub.FindChildByPath("button"));
  button.Start();
  CCountingListener next;
  // The low priority places this listener behind the sub-stage's, so it sees only what the button
  // did not take.
  stage.AddMessageListener(&next, -100);

  EXPECT_NE(stage.PostClick(5, 5), 0);
  EXPECT_EQ(button.presses, 1);
  sub.OnCommand(CCommandValue("ControlLock"));
  stage.PostClick(5, 5);
  stage.PostKey(VK_RETURN);
  EXPECT_EQ(button.presses, 1);
  // The first click ended at the button, so the 2 are exactly the click and the key posted under
  // the lock.
  EXPECT_EQ(next.count, 2);  // offered to the enclosing stage's next listener
  sub.OnCommand(CCommandValue("ControlRelease"));
  stage.PostClick(5, 5);
  EXPECT_EQ(button.presses, 2);
  // The listener is a local, while the stage is a fixture member that outlives it, so it has to be
  // taken off before the test returns.
  stage.RemoveMessageListener(&next);
}

// One timing scenario for a hold of 100 ms placed before a script's wait of 30 ms, in frames of 10
// ms. Frames are counted from 1.
struct HoldCase {
  const char* name;
  bool holdTempo;
  double tempo;
  int cancelAtFrame;  // -1: the hold runs out
  bool endInsteadOfCancel;
  int lastFrameBefore;  // the last frame after which $n is still 0
  int frameOfStatement;  // the frame after which $n is 1; 0: never within 60 frames
};

// Adds the parameter to the existing fixture, so the helpers above stay usable and the plain tests
// remain unparameterized.
class SubStageHolds : public SubStages, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(SubStageHolds, HoldStopsTheScriptUntilItEndsOrIsCancelled) {
  const HoldCase& c = GetParam();
  const std::string file = std::string("sub_hold_") + c.name + ".txt";
  CSubStageNode& sub = AddStage();
  Share(sub, {{file, "int $n = 0;\nmotion Main() { wait 30; operate $n = 1; }\n"}});
  sub.Load(CFilePath(file), CCommandValue(), false);
  sub.SetHoldTempoScaled(c.holdTempo);
  sub.SetTempo(c.tempo);
  sub.AttachAction(CTestStageHoldAction(100));
  EXPECT_TRUE(sub.IsHoldRunning());
  for (int frame = 1; frame <= 60; ++frame) {
    // The call comes between frames: a value of 4 means after frame 4 and before frame 5. For -1
    // the comparison is with frame 0, which the loop never reaches.
    if (frame == c.cancelAtFrame + 1) {
      // Both calls stop the hold at once, but they differ for the script: after CancelHold it goes
      // on with its wait, after EndHold it does not reach its statement within the 60 frames.
      if (c.endInsteadOfCancel) {
        sub.EndHold();
      } else {
        sub.CancelHold();
      }
      EXPECT_FALSE(sub.IsHoldRunning());
    }
    stage.RunFrame(10);
    const int n = Member(sub, file, "n");
    // The two bounds together pin the exact frame of the change. A frameOfStatement of 0 switches
    // the second check off, leaving only the claim that $n stays 0.
    if (frame <= c.lastFrameBefore) {
      EXPECT_EQ(n, 0) << "frame " << frame;
    }
    if (c.frameOfStatement != 0 && frame >= c.frameOfStatement) {
      EXPECT_EQ(n, 1) << "frame " << frame;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SubStageHolds,
                         ::testing::Values(HoldCase{"runs_out", false, 1.0, -1, false, 11, 12},
                                           HoldCase{"tempo", true, 2.0, -1, false, 5, 6},
                                           HoldCase{"cancelled", false, 1.0, 4, false, 6, 7},
                                           HoldCase{"ended", false, 1.0, 4, true, 60, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A restart or load of the stage while the old script waits for a key: the old waiter must not
// stay behind, where a key press would end the new script's wait.
TEST_F(SubStages, RestartAndLoadEndTheOldScriptsPendingWaiter) {
  // Both rounds use the same stage, so the node and the file get different names in each.
  for (const bool load : {false, true}) {
    SCOPED_TRACE(load ? "load" : "restart");
    const std::string file = load ? "sub_reload_load.txt" : "sub_reload_restart.txt";
    CSubStageNode& sub = AddStage(load ? "loaded" : "restarted");
    Share(sub, {{file, "int $n = 0;\nmotion Main() { WaitKey(); operate $n = 9; }\n"
                       "motion Other() { operate $n = 1; wait 20; operate $n = 2; }\n"}});
    sub.Load(CFilePath(file), CCommandValue(), false);
    stage.RunFrame(10);
    // Without a waiter here the rest would prove nothing, so this is an assertion that ends the
    // test.
    ASSERT_NE(sub.GetWaiter(), nullptr);
    if (load) {
      sub.Load(CFilePath(file), CCommandValue("Other"), false);
    } else {
      sub.Restart(CCommandValue("Other"));
    }
    // Checked before any frame runs: the old waiter has to be gone as soon as the call returns,
    // not at the next update.
    EXPECT_EQ(sub.GetWaiter(), nullptr);
    stage.RunFrame(5);
    EXPECT_EQ(Member(sub, file, "n"), 1);
    EXPECT_EQ(stage.PostKey(VK_RETURN), 0);  // nobody waits for it any more
    stage.RunFrame(5);
    EXPECT_EQ(Member(sub, file, "n"), 1);  // the wait of 20 ms runs its full time
    // The frames since the restart now add up to 5 + 5 + 10 = 20 ms, just enough for the wait. A 9
    // at any of these checks would mean that the old Main had gone on.
    stage.RunFrame(10);
    EXPECT_EQ(Member(sub, file, "n"), 2);
  }
}

TEST_F(SubStages, TextNoticesReachTheEnclosingStageOnlyWhenSwitchedOn) {
  CSubStageNode& sub = AddStage();
  CScriptObject& asStage = sub;
  asStage.OnTextPageBegin(&sub);
  // Forwarding is off unless asked for, so the first notice stops at the sub-stage. The later
  // comparison also relies on this, since it expects exactly the two notices sent after switching
  // it on.
  EXPECT_TRUE(stage.hooks.empty());
  sub.SetForwardTextHooks(true);
  asStage.OnTextPageBegin(&sub);
  asStage.OnTextNodeStop(&sub);
  EXPECT_EQ(stage.hooks, (std::vector<std::string>{"OnTextPageBegin", "OnTextNodeStop"}));
  EXPECT_NE(asStage.GetTextAlphaGroup(), nullptr);
}

TEST_F(SubStages, PendingKeyWaitEndsThroughTheStage) {
  CSubStageNode& sub = AddStage();
  Share(sub, {{"sub_endwait.txt", "int $n = 0;\nmotion Main() { WaitKey(); operate $n = 1; }\n"}});
  sub.Load(CFilePath("sub_endwait.txt"), CCommandValue(), false);
  // Main has not run yet, so there is no wait to end and the answer is false. One frame later the
  // script stands in WaitKey, and the same call succeeds.
  EXPECT_FALSE(sub.EndPendingWait());
  stage.RunFrame(10);
  EXPECT_TRUE(sub.EndPendingWait());
  // Ending the wait only releases the script; this frame lets it run on to its assignment.
  stage.RunFrame(10);
  EXPECT_EQ(Member(sub, "sub_endwait.txt", "n"), 1);
}

}  // namespace
}  // namespace kvq
