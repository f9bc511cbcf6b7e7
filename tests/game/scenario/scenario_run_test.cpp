// Scenario pages run on a stage: loops over the game's variables, a menu chosen by a click, a
// shift to another page and the placement of created nodes.
#include <gtest/gtest.h>

#include <string>

#include "game/state/game_records.h"
#include "game/state/play_data.h"
#include "scene/node_base.h"
#include "tests/support/scenario_stage.h"

namespace kvq {
namespace {

class ScenarioRun : public ::testing::Test {
 protected:
  ScenarioRun() { LivePlayData().Clear(); }
  ~ScenarioRun() override { LivePlayData().Clear(); }
  int32_t Play(int index) const { return LivePlayData().GetInts()[static_cast<size_t>(index)]; }

  test::CScenarioStageDouble stage;
};

TEST_F(ScenarioRun, ALoopAMenuChosenByAClickAndAShift) {
  stage.LoadScenario({{"main.txt",
                       "page Main {\n"
                       "  for (@0 = 0; @0 < 3; @0++) Operate(@1 += 2);\n"
                       "  CreateColor(\"a\", 0, 100, 100, 50, 50, red);\n"
                       "  CreateColor(\"b\", 0, #325, #125, 50, 50, blue);\n"
                       "  select { case \"a\": Operate(@2 = 1); case \"b\": { Operate(@2 = 2); Draw(); } }\n"
                       "  shift Next;\n"
                       "  Operate(@3 = 99);\n"
                       "}\n"
                       "page Next { Operate(@4 = @1 * 10 + @2); }\n"}});
  stage.Start();
  stage.RunFrame(17);
  EXPECT_EQ(Play(0), 3);
  EXPECT_EQ(Play(1), 6);
  EXPECT_EQ(Play(2), 0) << "the menu waits";
  CNodeBase* b = stage.Scene().Root().FindDescendant("b");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetPosition().x, 300) << "a # position places the centre";
  EXPECT_EQ(b->GetPosition().y, 100);
  EXPECT_EQ(stage.PostClick(320, 120), 1);
  stage.RunFor(100);
  EXPECT_EQ(Play(2), 2);
  EXPECT_EQ(Play(4), 62);
  EXPECT_EQ(Play(3), 0) << "shift leaves the page for good";
  EXPECT_TRUE(stage.IsFinished());
}

// A for with its parts left out: no init, a condition that always holds, no step.
TEST_F(ScenarioRun, EmptyForPartsDoNothingAndTheConditionHolds) {
  stage.LoadScenario({{"main.txt", "page Main { for (;;) { Operate(@5++); if (@5 == 4) shift Done; } }\n"
                                   "page Done { Operate(@6 = @5); }\n"}});
  stage.Start();
  stage.RunFrame(17);
  EXPECT_EQ(Play(6), 4);
}

TEST_F(ScenarioRun, CallReturnsAndWhileAndDoLoop) {
  stage.LoadScenario({{"main.txt",
                       "page Main {\n"
                       "  while (@0 < 5) Operate(@0 += 2);\n"
                       "  do Operate(@1++); while (@1 < 3)\n"
                       "  call Sub; call Sub;\n"
                       "  if (@2 == 2) Operate(@3 = 1); else Operate(@3 = 2);\n"
                       "  if (@2 != 2) { Operate(@4 = 1); Operate(@4 = 2); }\n"
                       "  wait 100;\n"
                       "  Operate(@5 = 1);\n"
                       "}\n"
                       "page Sub { Operate(@2++); return; Operate(@2 = 50); }\n"}});
  stage.Start();
  stage.RunFrame(50);
  EXPECT_EQ(Play(0), 6);
  EXPECT_EQ(Play(1), 3);
  EXPECT_EQ(Play(2), 2);
  EXPECT_EQ(Play(3), 1);
  EXPECT_EQ(Play(4), 0);
  EXPECT_EQ(Play(5), 0) << "the wait holds the thread";
  stage.RunFrame(50);
  EXPECT_EQ(Play(5), 1);
}

}  // namespace
}  // namespace kvq
