// What the class node and the sub-stage pass on to the stage they stand on, and the defaults
// they give alone.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "script/runtime/class_node.h"
#include "script/runtime/sub_stage_node.h"
#include "tests/support/recorded_screen_stack.h"
#include "tests/support/script_stage_driver.h"
#include "tests/support/silent_sound_channels.h"

namespace kvq {
namespace {

// The same checks run on both kinds of nested script node, built through a common table of
// factories. Standing on a stage, a node must answer questions about services with the stage's own
// objects and hand commands, trace lines and finished actions up to it. Standing alone, it must
// answer with null or false and swallow the notices. A new kind is covered by both tests once it
// has an entry in the table.
struct CNestedKind {
  const char* name;
  std::function<std::unique_ptr<CNestedScriptNode>()> make;
};

const std::vector<CNestedKind>& NestedKinds() {
  // The factories name neither a script file nor a command, so the nodes can be made without
  // loading a script. Each call builds a new node, which keeps the tests independent of each
  // other.
  static const std::vector<CNestedKind> kinds = {
      {"class node", [] { return std::make_unique<CClassNode>(0, 0, 0, CFilePath(), CCommandValue()); }},
      {"sub-stage", [] { return std::make_unique<CSubStageNode>(0, 0, 0, CFilePath(), CCommandValue()); }},
  };
  return kinds;
}

TEST(NestedScriptNodes, PassTheEnclosingStagesServicesAndNoticesOn) {
  for (const CNestedKind& kind : NestedKinds()) {
    SCOPED_TRACE(kind.name);
    // A new driver for each kind starts with empty hooks and finishedGroups, which are compared as
    // whole lists below.
    test::CScriptStageDriver stage;
    test::CRecordedScreenStack screens;
    test::CSilentSoundChannels sound;
    stage.screenStack = &screens;
    stage.soundChannels = &sound;
    auto& node = stage.Scene().AddObject("node", kind.make());
    // The calls go through the base class, as script code that knows only its object would make
    // them.
    CScriptObject& object = node;

    EXPECT_EQ(object.GetHostStage(), stage.GetHostStage());
    EXPECT_EQ(object.GetTopStage(), stage.GetHostStage());
    EXPECT_EQ(object.GetScreenStack(), &screens);
    EXPECT_EQ(object.GetSoundChannels(), &sound);
    EXPECT_EQ(object.GetInputSurroundings(), stage.GetInputSurroundings());
    EXPECT_EQ(object.GetFocusNavigator(), stage.GetFocusNavigator());
    EXPECT_EQ(object.GetControlGroupRegistry(), stage.GetControlGroupRegistry());
    EXPECT_EQ(node.GetScriptVersion(), 500);
    // The nested node is the root for its own script: paths there start at this node and not at
    // the stage's root.
    EXPECT_EQ(object.GetRootNode(), &node);
    EXPECT_EQ(node.GetScriptOwner(), &object);
    // The flag is switched both ways after the node was added, so an answer remembered from that
    // moment would fail.
    stage.movieOrSoundTiming = true;
    EXPECT_TRUE(object.IsFrameClockFixed());
    stage.movieOrSoundTiming = false;
    EXPECT_FALSE(object.IsFrameClockFixed());

    object.PostCommand(CCommandValue("Go"));
    object.Trace("line", true);
    // The trailing 1 is the true passed to Trace, so the flag has to arrive along with the text.
    const std::vector<std::string> heard = {"PostCommand Go", "Trace line 1"};
    EXPECT_EQ(stage.hooks, heard);
    object.OnActionFinished(3);
    EXPECT_EQ(stage.finishedGroups, std::vector<int>{3});
  }
}

TEST(NestedScriptNodes, AloneAnswerTheDefaults) {
  for (const CNestedKind& kind : NestedKinds()) {
    SCOPED_TRACE(kind.name);
    // The node is never put into a scene, so it has no stage above it to ask.
    const std::unique_ptr<CNestedScriptNode> node = kind.make();
    EXPECT_EQ(node->GetHostStage(), nullptr);
    EXPECT_EQ(node->GetTopStage(), nullptr);
    EXPECT_EQ(node->GetScreenStack(), nullptr);
    EXPECT_EQ(node->GetSoundChannels(), nullptr);
    EXPECT_EQ(node->GetInputSurroundings(), nullptr);
    EXPECT_EQ(node->GetFocusNavigator(), nullptr);
    EXPECT_EQ(node->GetControlGroupRegistry(), nullptr);
    EXPECT_EQ(node->FindOuterVariable("a"), nullptr);
    EXPECT_FALSE(node->HasFunction("NoSuchFunction"));
    EXPECT_FALSE(node->IsFrameClockFixed());
    // Notices without a stage go nowhere.
    node->PostCommand(CCommandValue("Go"));
    node->Trace("line", false);
    node->OnActionFinished(3);
  }
}

}  // namespace
}  // namespace kvq
