/*
 * Runs the same colour motion checks on a colour node and a line node, reaching both through the
 * node base and its colour interface. A motion is attached, moved on by UpdateActions and watched
 * through the node's colour, redraw mark, busy groups and remaining time, while a log records when
 * it starts, updates and detaches.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scene/color_node.h"
#include "scene/line_node.h"
#include "scene/node_interfaces.h"
#include "tests/support/test_actions.h"

// The colour motion that colour nodes and surface nodes (here a line) hold, seen through each.
namespace kvq {
namespace {

using test::CActionLog;
using test::CTestColorMotion;

constexpr uint32_t kMotionTarget = 0xFF00FF00u;

struct ColorMotionKind {
  const char* what;
  std::function<std::unique_ptr<CNode>()> make;
};

const ColorMotionKind kColorMotionKinds[] = {
    {"colour node", [] { return std::make_unique<CColorNode>(0, 0, 0, 20, 20, 0xFF000000u, kBlendNormal); }},
    {"line node", [] { return std::make_unique<CLineNode>(0, 0, 0, kLineLinear, kConnectNormal, true, 0, 1); }},
};

uint32_t ColorOf(CNode& node) { return node.GetColorInterface()->GetColor(); }

TEST(ColorMotionPlaceTest, RecoloursRedrawsOnChangeAndAnswersForTheAppearanceGroup) {
  for (const ColorMotionKind& kind : kColorMotionKinds) {
    SCOPED_TRACE(kind.what);
    const std::unique_ptr<CNode> node = kind.make();
    const uint32_t before = ColorOf(*node);
    CActionLog log;
    node->Start();
    node->AttachAction(CTestColorMotion(100, kMotionTarget, &log));
    EXPECT_TRUE(node->NeedsRedraw());
    EXPECT_TRUE(node->IsBusy(kGroupAppearance));
    EXPECT_TRUE(node->IsBusy(kGroupAny));
    EXPECT_FALSE(node->IsBusy(kGroupMove));
    EXPECT_EQ(node->GetRestTime(kGroupAppearance), 100u);
    EXPECT_EQ(node->GetRestTime(kGroupMove), 0u);

    // Clears the mark that attaching set, so the check after the updates sees only what the
    // updates did.
    node->CommitDirtyRects();
    node->UpdateActions(-5);  // a negative time counts as none
    node->UpdateActions(60);
    EXPECT_EQ(ColorOf(*node), before);
    EXPECT_FALSE(node->NeedsRedraw());  // the colour did not change yet
    EXPECT_EQ(node->GetRestTime(kGroupAny), 40u);

    // 60 of 100 are used up, so this step passes the end; the motion still receives the full 60,
    // not the 40 left.
    node->UpdateActions(60);
    EXPECT_EQ(ColorOf(*node), kMotionTarget);
    EXPECT_TRUE(node->NeedsRedraw());
    EXPECT_FALSE(node->IsBusy(kGroupAny));
    EXPECT_EQ(node->GetRestTime(kGroupAppearance), 0u);
    EXPECT_EQ(log.events, (std::vector<std::string>{"start", "update 0", "update 60", "update 60", "detach"}));
  }
}

TEST(ColorMotionPlaceTest, ReplacedEndedAndFinalizedMotionsLeave) {
  for (const ColorMotionKind& kind : kColorMotionKinds) {
    SCOPED_TRACE(kind.what);
    const std::unique_ptr<CNode> node = kind.make();
    node->Start();
    CActionLog ended;
    // With no time to run, the motion starts and leaves inside AttachAction, without an update.
    node->AttachAction(CTestColorMotion(0, kMotionTarget, &ended));
    EXPECT_EQ(ended.events, (std::vector<std::string>{"start", "detach"}));
    EXPECT_FALSE(node->IsBusy(kGroupAppearance));

    CActionLog replaced;
    CActionLog last;
    node->AttachAction(CTestColorMotion(100, kMotionTarget, &replaced));
    node->AttachAction(CTestColorMotion(100, kMotionTarget, &last));
    EXPECT_EQ(replaced.events, (std::vector<std::string>{"start", "detach"}));
    EXPECT_TRUE(node->IsBusy(kGroupAppearance));

    // The logs are declared after the node and so are destroyed before it; Finalize detaches the
    // last motion while its log still exists.
    node->Finalize();
    EXPECT_EQ(last.events, (std::vector<std::string>{"start", "detach"}));
    EXPECT_FALSE(node->IsBusy(kGroupAny));
  }
}

}  // namespace
}  // namespace kvq
