// The scenario stage: its files compiled by the scenario loader once, its pages run on its own
// thread, and the scenario's own instructions run by the stage itself.
#include "game/scenario/script_stage_node.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/state/game_records.h"
#include "game/state/play_data.h"
#include "script/compiler/script_class.h"
#include "tests/support/game_screen_fixture.h"
#include "tests/support/scenario_compile.h"
#include "tests/support/script_stage_driver.h"

namespace kvq {
namespace {

class ScriptStageNodeTest : public test::GameScreenFixture {
 protected:
  // The page Main is handed over with the node, so the first frame runs it without a call of
  // RunScript. The scene takes the node over; the reference is for looking at it.
  CScriptStageNode& AddStage() {
    return m_stage.Scene().AddObject(
        "Game", std::make_unique<CScriptStageNode>(0, 0, 100, CFilePath("sc/a.txt"), CCommandValue("Main"), &m_stage));
  }

  // As a member of the derived fixture it is destroyed before the members of the base fixture.
  test::CScriptStageDriver m_stage;
};

TEST_F(ScriptStageNodeTest, RunsPagesOfScenarioFilesCompilingEachFileOnce) {
  WriteArchive("sc", {{"a.txt", "page Main { Operate(@1 = @1 + 1); }\npage Other { Operate(@2 = 5); }\n"},
                      {"b.txt", "page Main { Operate(@3 = @1); }\n"}});
  CScriptStageNode& stage = AddStage();
  m_stage.RunFrame(17);
  EXPECT_EQ(Play(1), 1) << "the operate ran on the stage";
  const CScriptClass* compiled = stage.GetClassRegistry()->Find(CFilePath("sc/a.txt"));
  ASSERT_NE(compiled, nullptr);
  // Both scripts are started before the next frame, and that one frame runs the two of them: Main
  // raises @1 from 1 to 2, Other sets @2 to 5.
  stage.RunScript(CFilePath("sc/a.txt"), CCommandValue("Main"));
  stage.RunScript(CFilePath("sc/a.txt"), CCommandValue("Other"));
  m_stage.RunFrame(17);
  EXPECT_EQ(Play(1), 2);
  EXPECT_EQ(Play(2), 5);
  // The same pointer as before the two runs: compiling the file anew would have put another class
  // in its place.
  EXPECT_EQ(stage.GetClassRegistry()->Find(CFilePath("sc/a.txt")), compiled) << "compiled once";
  // The page in b.txt copies @1 into @3, so the 2 expected below also shows that both files work
  // on the same play data.
  stage.RunScript(CFilePath("sc/b.txt"), CCommandValue("Main"));
  m_stage.RunFrame(17);
  EXPECT_EQ(Play(3), 2) << "another file runs on the same stage";
  EXPECT_TRUE(stage.IsFinished());
  EXPECT_EQ(stage.GetOwnerScreen(), &m_stage);
}

TEST_F(ScriptStageNodeTest, AFileThatCannotBeReadIsTheLoadersError) {
  WriteArchive("sc", {{"other.txt", "page Main { }\n"}});
  CScriptStageNode* stage = nullptr;
  // The archive exists but holds no a.txt. The error is raised while the stage is being added,
  // with no frame run.
  const test::CScenarioFailure failure = test::CatchScenarioFailure([&] { stage = &AddStage(); });
  EXPECT_EQ(failure.boxes, 1u);
  EXPECT_EQ(failure.fileCode, 30001);
}

}  // namespace
}  // namespace kvq
