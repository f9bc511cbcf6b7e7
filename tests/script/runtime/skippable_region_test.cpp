// Skippable regions built as the scenario language builds them: a region, its body and the end
// marker, run on a stage over the scene frame driver.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/exception.h"
#include "script/compiler/declare_local_instruction.h"
#include "script/runtime/control_instructions.h"
#include "script/runtime/select_instruction.h"
#include "script/runtime/skippable_region.h"
#include "script/runtime/statement_instructions.h"
#include "script/runtime/sub_stage_node.h"
#include "script/runtime/wait_instructions.h"
#include "tests/support/hand_built_main.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/script_stage_driver.h"

namespace kvq {
namespace {

using test::Body;

class SkippableRegion : public ::testing::Test {
 protected:
  // Main: a region around the body, then $r = $r + 10 after the end marker.
  SkippableRegion() { stage.Declare("r", MakeIntVariant(0)); }

  void Build(test::InstructionList body) {
    test::InstructionList framed;
    framed.push_back(std::make_unique<CSkippableRegion>(static_cast<int32_t>(body.size())));
    for (auto& instruction : body) framed.push_back(std::move(instruction));
    framed.push_back(std::make_unique<CSkippableEndMarker>());
    framed.push_back(Assign("$r = $r + 10"));
    test::NamedMethods methods;
    methods.emplace_back("Main", test::FramedMethod(std::move(framed)));
    for (auto& pending : pendingMethods) methods.push_back(std::move(pending));
    test::StartHandBuiltMain(stage, std::move(methods));
  }
  std::unique_ptr<CInstruction> Assign(const std::string& text) {
    return std::make_unique<CExpressionInstruction>(stage.Compile(text));
  }
  int Result() { return stage.ValueOf("r").GetInt(); }

  test::CScriptStageDriver stage;
  // Further methods of the class Build makes.
  test::NamedMethods pendingMethods;
};

TEST_F(SkippableRegion, ABodyThatRunsToItsEndClosesTheRegion) {
  Build(Body(std::make_unique<CWaitTimeInstruction>(30), Assign("$r = 1")));
  stage.RunFrame(17);
  EXPECT_EQ(stage.GetOpenRegionCount(), 1u);
  stage.RunFrame(17);
  EXPECT_EQ(Result(), 11);
  EXPECT_EQ(stage.GetOpenRegionCount(), 0u);
  EXPECT_EQ(stage.GetThread().GetSavedPositionCount(), 0u);
}

TEST_F(SkippableRegion, AClickSkipsTheRestOfTheBodyAfterTheRunningWait) {
  Build(Body(std::make_unique<CWaitTimeInstruction>(100), Assign("$r = 1")));
  stage.RunFrame(17);
  EXPECT_EQ(stage.PostClick(5, 5), 1);
  EXPECT_EQ(stage.PostClick(5, 5), 1) << "a second click is swallowed too";
  stage.RunFrame(17);
  // The thread stands on the end marker but the wait still runs out first.
  EXPECT_EQ(Result(), 0);
  stage.RunFor(66);
  EXPECT_EQ(Result(), 10);
  EXPECT_EQ(stage.GetOpenRegionCount(), 0u);
  EXPECT_EQ(stage.PostClick(5, 5), 0) << "the closed region no longer listens";
}

TEST_F(SkippableRegion, ASkipEndsAKeyWaitOfTheBody) {
  // The region takes every click and key first: without the skip ending it, the key wait
  // without a limit would hold the script for ever.
  Build(Body(std::make_unique<CWaitKeyInstruction>(-1), Assign("$r = 1")));
  stage.RunFrame(17);
  EXPECT_EQ(stage.PostKey(13), 1);
  stage.RunFrame(17);
  stage.RunFrame(17);
  EXPECT_EQ(Result(), 10);
  EXPECT_EQ(stage.hooks, (std::vector<std::string>{"BeginKeyWait", "EndKeyWait"}));
}

TEST_F(SkippableRegion, ASkipCancelsAMenuOfTheBody) {
  auto menu = std::make_unique<CSelectInstruction>();
  menu->AddChoice("A", 0);
  Build(Body(std::move(menu), Assign("$r = 1")));
  stage.RunFrame(17);
  EXPECT_EQ(stage.PostClick(5, 5), 1);
  stage.RunFrame(17);
  stage.RunFrame(17);
  EXPECT_EQ(Result(), 10);
  EXPECT_EQ(stage.hooks, (std::vector<std::string>{"BeginSelect", "EndSelectCancelled"}));
}

TEST_F(SkippableRegion, AClickInsideACalledMethodReturnsFromItFirst) {
  // Sub declares a local and waits; the skip returns from it and drops its locals.
  pendingMethods.emplace_back(
      "Sub", test::FramedMethod(Body(std::make_unique<CDeclareLocalInstruction>("k", 0, CScriptType(kKindInt),
                                                                               stage.Compile("5")),
                                     std::make_unique<CWaitTimeInstruction>(40), Assign("$r = 100"))));
  Build(Body(std::make_unique<CCallInstruction>(CCommandExpression("Sub")), Assign("$r = 1")));
  stage.RunFrame(17);
  EXPECT_EQ(stage.GetThread().GetCurrentName(), "Sub");
  EXPECT_EQ(stage.GetScopeStack().GetFrameCount(), 2);
  stage.PostClick(5, 5);
  stage.RunFrame(17);
  EXPECT_EQ(stage.GetThread().GetCurrentName(), "Main");
  EXPECT_EQ(stage.GetScopeStack().GetFrameCount(), 1) << "Sub's frame went with its call";
  stage.RunFor(34);
  EXPECT_EQ(Result(), 10);
  EXPECT_TRUE(stage.IsFinished());
  EXPECT_EQ(stage.GetScopeStack().GetFrameCount(), 0);
}

TEST_F(SkippableRegion, AnEndMarkerWithoutARegionIsFatal) {
  CRecordedMessageBoxes boxes;
  CSkippableEndMarker marker;
  EXPECT_THROW(stage.Execute(marker), CException_Internal);
  EXPECT_EQ(boxes.GetBoxes().size(), 1u);
  // A sub-stage reports it with its own code and line (a screen's: tests/engine/screen_test.cpp).
  CSubStageNode& sub =
      stage.Scene().AddObject("sub", std::make_unique<CSubStageNode>(0, 0, 0, CFilePath(), CCommandValue()));
  ExpectInternalError([&] { sub.Execute(marker); }, 20102, 156);
}

TEST_F(SkippableRegion, ARegionOnAThreadWithoutAFrameSavesNothingAndMovesNothing) {
  CSkippableRegion region(3);
  stage.Execute(region);
  EXPECT_EQ(stage.GetThread().GetSavedPositionCount(), 0u);
  stage.PostClick(5, 5);
  stage.RunFrame(17);
  CSkippableEndMarker marker;
  stage.Execute(marker);
  EXPECT_FALSE(stage.GetThread().HasFrame());
  EXPECT_EQ(stage.GetOpenRegionCount(), 0u);
}

}  // namespace
}  // namespace kvq
