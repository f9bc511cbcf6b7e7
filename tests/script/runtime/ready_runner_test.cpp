// Prepared ("ready") blocks run by a sub-stage over the scene frame driver, in frames of 10 ms:
// a hand-built script creates nodes inside a block of 500 ms, then sets $done.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scene/create_entry.h"
#include "script/compiler/script_class.h"
#include "script/compiler/script_method.h"
#include "script/runtime/node_action_instruction.h"
#include "script/runtime/ready_runner.h"
#include "script/runtime/statement_instructions.h"
#include "script/runtime/sub_stage_node.h"
#include "tests/support/memory_compile.h"
#include "tests/support/script_stage_driver.h"
#include "tests/support/stage_doubles.h"
#include "tests/support/table_scope.h"

namespace kvq {
namespace {

using test::CLoadCountingNode;
using test::CScriptStageDriver;

struct ReadyCase {
  const char* name;
  int nodes;
  bool failingLoads;
  bool readyable;
  int framePlaced;  // the first frame after which the nodes are in the tree
  int frameDone;  // the first frame after which the statement after the block has run
  int loads;  // resource loads once everything has been placed
};

class ReadyBlocks : public ::testing::TestWithParam<ReadyCase> {
 protected:
  // Main: ready(time=500) { the creations } then $done = 1.
  std::unique_ptr<CScriptClass> MakeScript(const ReadyCase& c) {
    test::CTableScope names;
    names.Declare("done", MakeIntVariant(0));
    names.variablesAsMembers = true;  // $done is the script's member, reached by its position
    auto method = std::make_unique<CScriptMethod>();
    method->AppendInstruction(std::make_unique<CReadyBeginInstruction>(names.Compile("500")));
    for (int i = 0; i < c.nodes; ++i) {
      auto prototype = std::make_unique<CLoadCountingNode>(loads, c.failingLoads);
      method->AppendInstruction(std::make_unique<CActionInstruction>(
          std::make_unique<CCreateEntry>("n" + std::to_string(i), std::move(prototype))));
    }
    method->AppendInstruction(std::make_unique<CReadyEndInstruction>());
    method->AppendInstruction(std::make_unique<CExpressionInstruction>(names.Compile("$done = 1")));
    auto script = std::make_unique<CScriptClass>();
    script->GetMembers().AddMethod("Main", std::move(method));
    script->GetMembers().GetDeclarations().SetVariable("done", CVariable(CScriptType(kKindInt)));
    return script;
  }

  std::shared_ptr<int> loads = std::make_shared<int>(0);
  CScriptStageDriver stage;
};

TEST_P(ReadyBlocks, BlockTakesEffectWhenLoadsFinishOrTimeIsUp) {
  const ReadyCase& c = GetParam();
  auto& sub = stage.Scene().AddObject("sub", std::make_unique<CSubStageNode>(0, 0, 0, CFilePath(), CCommandValue()));
  stage.readyable = c.readyable;  // the setting is the stage's: the sub-stage asks it
  const CFilePath path(std::string("ready_") + c.name + ".txt");
  test::ShareClass(path, [this, &c] { return MakeScript(c); });
  sub.Load(path, CCommandValue(), false);
  auto done = [&] { return sub.GetClassRegistry()->GetClass(path)->GetMembers().GetDeclarations().Find("done")->GetValue().GetInt(); };

  for (int frame = 1; frame <= 60; ++frame) {
    stage.RunFrame(10);
    const bool placed = sub.FindChildByPath("n0") != nullptr;
    EXPECT_EQ(placed, frame >= c.framePlaced) << "frame " << frame;
    EXPECT_EQ(done(), frame >= c.frameDone ? 1 : 0) << "frame " << frame;
  }
  EXPECT_EQ(static_cast<int>(sub.GetChildCount()), c.nodes);
  EXPECT_EQ(*loads, c.loads);
  EXPECT_FALSE(sub.GetReady().IsActive());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadyBlocks,
    ::testing::Values(
        // Prepared in frame 1; one node loads per frame, so 20 nodes are ready 200 ms later and
        // the script goes on 500 ms after the block began.
        ReadyCase{"loads_finish_early", 20, false, true, 21, 51, 20},
        // Still loading when the time is up: the rest loads at once and the block takes effect.
        ReadyCase{"time_runs_out", 80, false, true, 51, 52, 80},
        // Loads that failed and were ignored count as done, not as still loading.
        ReadyCase{"failed_loads", 3, true, true, 4, 51, 3},
        // Without preparing, the block's statements run in order and the script waits its time.
        ReadyCase{"not_readyable", 5, false, false, 2, 51, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PreloadList, StepsTheFirstObjectAndIgnoresAdditionsWhileArmed) {
  CPreloadList list;
  int first = 2;
  list.Add([&first] { return --first; });
  list.Arm();
  list.Add([] { return 0; });
  EXPECT_EQ(list.GetCount(), 1u);
  EXPECT_FALSE(list.IsDone());
  list.Step();
  EXPECT_EQ(list.GetCount(), 1u);
  list.Step();
  EXPECT_EQ(list.GetCount(), 0u);
  EXPECT_TRUE(list.IsDone());
  EXPECT_FALSE(list.IsArmed());
}

}  // namespace
}  // namespace kvq
