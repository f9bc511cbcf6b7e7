// The stage actions on a sub-stage: fades of the whole stage and of its text from the opacity
// reached, and holds of its script in the stage's own time.
#include "scene3d/stage_actions.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "scene/color_node.h"
#include "script/compiler/shared_class_cache.h"
#include "script/runtime/sub_stage_node.h"
#include "tests/support/memory_compile.h"
#include "tests/support/script_stage_driver.h"

namespace kvq {
namespace {

class StageActionsTest : public testing::Test {
 protected:
  // The scene takes the new sub-stage over; the tests work through the reference it hands back.
  CSubStageNode& AddStage() {
    return m_stage.Scene().AddObject("sub", std::make_unique<CSubStageNode>(0, 0, 0, CFilePath(), CCommandValue()));
  }
  void Frames(int count, uint32_t ms) {
    for (int i = 0; i < count; ++i) m_stage.RunFrame(ms);
  }

  test::CScriptStageDriver m_stage;
};

TEST_F(StageActionsTest, AFadeGoesFromTheOpacityReachedAndANewOneTakesOverFromThere) {
  CSubStageNode& sub = AddStage();
  // The fade runs from 1.0 to 0.0 in 500 ms, so one frame of 250 ms leaves 1.0 - 0.5 = 0.5.
  sub.AttachAction(CStageAlphaAction(500, 0.0, nullptr));
  Frames(1, 250);
  EXPECT_DOUBLE_EQ(sub.GetStageAlpha(), 0.5);
  // From 0.5 to 1.0 in 100 ms: after 50 ms the opacity is 0.5 + 0.5 * 0.5 = 0.75. A fade that
  // began at 1.0 again would read 1.0 here.
  sub.AttachAction(CStageAlphaAction(100, 1.0, nullptr));
  Frames(1, 50);
  EXPECT_DOUBLE_EQ(sub.GetStageAlpha(), 0.75) << "half way from 0.5, not from the first fade's start";
  Frames(1, 50);
  EXPECT_DOUBLE_EQ(sub.GetStageAlpha(), 1.0);
  // A fade that has reached its end must free its group, or the stage would count as busy for
  // good.
  EXPECT_FALSE(sub.IsBusy(kGroupAppearance));
}

TEST_F(StageActionsTest, TheTextFadeMovesOnlyTheOpacityTheStageLendsItsText) {
  CSubStageNode& sub = AddStage();
  sub.AttachAction(CTextAlphaAction(200, 0.0, nullptr));
  Frames(1, 50);
  // 50 of the 200 ms are a quarter of the way from 1.0 to 0.0.
  EXPECT_DOUBLE_EQ(sub.GetTextAlphaGroup()->GetAlpha(), 0.75);
  EXPECT_DOUBLE_EQ(sub.GetStageAlpha(), 1.0);
  sub.AttachAction(CStageAlphaAction(0, 0.25, nullptr));
  EXPECT_DOUBLE_EQ(sub.GetStageAlpha(), 0.25) << "a fade of no time applies at once";
  // 50 + 150 ms complete the text fade, so the stage fade attached in between has not displaced
  // it.
  Frames(1, 150);
  EXPECT_DOUBLE_EQ(sub.GetTextAlphaGroup()->GetAlpha(), 0.0);
}

TEST_F(StageActionsTest, OnANodeThatIsNoStageTheyDoNothing) {
  CStageAlphaAction fade(100, 0.0, nullptr);
  CColorNode node(0, 0, 0, 10, 10, 0xFFFFFFFFu, kBlendNormal);
  EXPECT_TRUE(fade.Clone()->Start(node));
  std::unique_ptr<CAction> copy = fade.Clone();
  copy->Update(node, 100);
  EXPECT_FALSE(copy->IsRunning());
}

// A hold stops the stage's script; it lets it go once its time, in the stage's tempo, is up.
TEST_F(StageActionsTest, AHoldStopsTheScriptForItsTimeInTheStagesTempo) {
  const std::map<std::string, std::string> files = {{"stage_hold.txt", "int $n = 0;\nmotion Main() { operate $n = 1; }\n"}};
  CSubStageNode& sub = AddStage();
  // The class is shared under its path before Load asks for that path, so the script can come from
  // memory.
  test::ShareClass(CFilePath("stage_hold.txt"),
                   [&] { return test::CompileFromMemory(files, "stage_hold.txt", &sub, &sub, sub.GetScriptVersion()); });
  sub.SetHoldTempoScaled(true);
  sub.SetTempo(2.0);
  sub.Load(CFilePath("stage_hold.txt"), CCommandValue(), false);
  sub.AttachAction(CStageHoldAction(100));
  // Looks the variable up anew at each call, so it gives the value of that moment.
  const auto n = [&] {
    return sub.GetClassRegistry()->GetClass(CFilePath("stage_hold.txt"))->GetMembers().GetDeclarations().Find("n")->GetValue().GetInt();
  };
  Frames(1, 40);
  EXPECT_EQ(n(), 0) << "80 of the 100 ms";
  EXPECT_TRUE(sub.IsHoldRunning());
  // 10 ms at tempo 2 add the missing 20 ms. The script's own step is checked one frame later.
  Frames(1, 10);
  EXPECT_FALSE(sub.IsHoldRunning());
  Frames(1, 10);
  EXPECT_EQ(n(), 1);
  // At tempo 0 the ten frames of 100 ms add nothing, so even a hold of 10 ms cannot run out.
  sub.SetTempo(0.0);
  sub.AttachAction(CStageHoldAction(10));
  Frames(10, 100);
  EXPECT_TRUE(sub.IsHoldRunning()) << "a stage whose time stands still holds for ever";
  GetSharedClassCache().DropUnheld();
}

}  // namespace
}  // namespace kvq
