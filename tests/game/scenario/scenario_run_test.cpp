// Scenario pages run on a stage: loops over the game's variables, a menu chosen by a click, a
// shift to another page, the placement of created and moved nodes and a movie made by a page.
#include <gtest/gtest.h>

#include <string>

#include "engine/movie_node.h"
#include "game/state/game_records.h"
#include "game/state/play_data.h"
#include "graphics/blend_mode.h"
#include "scene/node_base.h"
#include "sound/movie_player.h"
#include "tests/support/scenario_stage.h"
#include "tests/support/test_movies.h"
#include "tools/fixtures/temp_game_folder.h"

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

// A "#" position places the node's centre, timed or not, and its content starts from where it is;
// "#@" moves the centre, and with it the content, by the amount given. The node is 100 x 50 at
// (100, 100); each row moves it and looks after the time given.
TEST_F(ScenarioRun, MovesWithMarksLandWhereTheirUntimedFormsLand) {
  const struct {
    const char* move;
    uint32_t after;
    double x;
    double y;
  } cases[] = {
      {"Move(\"n\", 0, 400, 300, false);", 0, 400, 300},
      {"Move(\"n\", 0, #400, #300, false);", 0, 350, 275},
      {"Move(\"n\", 200, #400, #300, false);", 200, 350, 275},
      {"Move(\"n\", 200, #400, #300, false);", 100, 225, 187.5},
      {"Move(\"n\", 200, #400, #300, false);", 0, 100, 100},
      {"MoveEx(\"n\", 200, #400, 300, true, Acc2);", 300, 350, 300},
      {"Move(\"n\", 200, 400, #300, false);", 200, 400, 275},
      {"Move(\"n\", 0, #@10, @-20, false);", 0, 110, 80},
      {"Move(\"n\", 200, #@10, #@-20, false);", 200, 110, 80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.move) + " after " + std::to_string(c.after));
    test::CScenarioStageDouble moving;
    moving.LoadScenario(
        {{"main.txt", std::string("page Main { CreateColor(\"n\", 0, 100, 100, 100, 50, red); ") + c.move + " }\n"}});
    moving.Start();
    moving.RunFrame(0);
    if (c.after > 0) moving.RunFor(c.after);
    const CNodeBase* node = moving.Scene().Root().FindDescendant("n");
    ASSERT_NE(node, nullptr);
    EXPECT_DOUBLE_EQ(node->GetPosition().x, c.x);
    EXPECT_DOUBLE_EQ(node->GetPosition().y, c.y);
    EXPECT_DOUBLE_EQ(node->GetOrigin().x, 0);
    EXPECT_DOUBLE_EQ(node->GetOrigin().y, 0);
  }
}

// The movie opens as the node shows and plays once, without its sound, in the plain blend and
// sampling; the test clip is 64 x 48.
TEST_F(ScenarioRun, CreateMovieMakesAMovieNodeWithTheScenariosValues) {
  CTempGameFolder folder;
  folder.WriteFile("mv/.keep", "");
  test::WriteTestMovie(folder, "mv/clip.avi");
  stage.LoadScenario({{"main.txt", "page Main { CreateMovie(\"m\", 7, #400, 100, \"mv/clip.avi\"); }\n"}});
  stage.Start();
  stage.RunFrame(17);
  auto* movie = dynamic_cast<CMovieNode*>(stage.Scene().Root().FindDescendant("m"));
  ASSERT_NE(movie, nullptr);
  EXPECT_EQ(movie->GetZ(), 7);
  EXPECT_EQ(movie->GetMoviePath().GetRelativePath(), "mv\\clip.avi");
  EXPECT_FALSE(movie->IsRepeating());
  EXPECT_FALSE(movie->IsAudioOn());
  EXPECT_EQ(movie->GetBlend(), kBlendNormal);
  EXPECT_FALSE(movie->GetSampling());
  EXPECT_TRUE(movie->GetPlayer().HasVideo());
  EXPECT_EQ(movie->GetPosition().x, 368) << "a # position places the centre";
  EXPECT_EQ(movie->GetPosition().y, 100);
}

}  // namespace
}  // namespace kvq
