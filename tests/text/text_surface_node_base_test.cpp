/*
 * Puts a text, a balloon and a dynamic text node on a stage whose alpha group stands at 0.5 and
 * follows their opacity from joining the stage through start to stop. A table pairs a factory for
 * each kind with the opacity expected outside running and the number of group members it brings.
 */
#include "text/text_surface_node_base.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>

#include "scene/text_alpha_group.h"
#include "tests/support/scene_frame_driver.h"
#include "text/balloon_node.h"
#include "text/dynamic_text_node.h"
#include "text/text_node.h"

namespace kvq {
namespace {

// A stage that lends its text nodes an opacity.
class CTextAlphaStage : public test::CSceneFrameDriver {
 public:
  // Nodes on this stage reach the group through this override.
  CTextAlphaGroup* GetTextAlphaGroup() override { return &group; }
  CTextAlphaGroup group;
};

std::unique_ptr<CNodeBase> MakeTextNode() {
  auto node = std::make_unique<CTextNode>(0, 0, 0, 0, 0, "A");
  node->GetFontState().face = "G";
  node->SetAntiAliasMode(1);
  return node;
}

// The balloon holds a text node of its own, which gets the same face and anti-alias mode as the
// plain text node.
std::unique_ptr<CNodeBase> MakeBalloonNode() {
  BalloonSettings settings;
  settings.shape = CCommandValue("None");
  settings.text = "A";
  settings.seedGiven = true;
  auto node = std::make_unique<CBalloonNode>(settings);
  node->SetAutoSize(true, true);
  node->GetTextNode().GetFontState().face = "G";
  node->GetTextNode().SetAntiAliasMode(1);
  return node;
}

std::unique_ptr<CNodeBase> MakeDynamicTextNode() { return std::make_unique<CDynamicTextNode>(0, 0, 0, 200, 100); }

TEST(TextSurfaceNodeBaseTest, RunningTextNodesTakeTheOpacityOfTheirStage) {
  struct Case {
    const char* kind;
    std::function<std::unique_ptr<CNodeBase>()> make;
    double opacityBeforeStart;  // dynamic text takes the opacity only while it runs
    size_t members;  // a balloon's text joins as well
  };
  const Case cases[] = {
      {"text", MakeTextNode, 0.5, 1},
      {"balloon", MakeBalloonNode, 0.5, 2},
      {"dynamic text", MakeDynamicTextNode, 1.0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    CTextAlphaStage stage;
    stage.group.SetAlpha(0.5);
    std::unique_ptr<CNodeBase> made = c.make();
    // Taken before the move below, which hands the node to the stage and leaves the pointer empty.
    CNodeBase& node = *made;
    stage.Root().AddChild("T", std::move(made));
    EXPECT_DOUBLE_EQ(node.GetLocalTransform().opacity, c.opacityBeforeStart);
    node.Start();
    // A second start must not join the group again, or the member count below would be too high.
    node.Start();
    EXPECT_EQ(stage.group.GetMemberCount(), c.members);
    EXPECT_DOUBLE_EQ(node.GetLocalTransform().opacity, 0.5);
    // Children get 0.5 as well and not 0.25, so the group's opacity is applied once.
    EXPECT_DOUBLE_EQ(node.GetChildTransform().opacity, 0.5);
    node.Stop();
    EXPECT_EQ(stage.group.GetMemberCount(), 0u);
    // Leaving the group brings back the value from before the start: 1.0 for dynamic text, while
    // the other two stay at 0.5.
    EXPECT_DOUBLE_EQ(node.GetLocalTransform().opacity, c.opacityBeforeStart);
  }
}

}  // namespace
}  // namespace kvq
