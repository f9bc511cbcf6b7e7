/*
 * Exercises a node's own settings, transforms, visibility, redraw marks and copying. Redraw tests
 * start from a node whose marks were committed, so a mark seen later comes from the call under
 * test. Transform tests send one point through a node's transform and compare where it lands. Most
 * nodes stand alone; the tests that need a stage put theirs into a driver's tree.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "scene/action.h"
#include "scene/node.h"
#include "tests/support/scene_frame_driver.h"
#include "tests/support/test_actions.h"

namespace kvq {
namespace {

// A node that records its show and hide hooks.
class CHookNode : public CNode {
 public:
  using CNode::CNode;
  // Copies the recorded hooks along with the node, because the default copy constructor takes
  // every member.
  std::unique_ptr<CNodeBase> Clone() const override { return std::make_unique<CHookNode>(*this); }
  // The four overrides record and do not call the base class, so the log shows just which hooks
  // ran and in what order.
  void OnShow() override { hooks.push_back("show"); }
  void OnHide() override { hooks.push_back("hide"); }
  void Enter(int ms) override { hooks.push_back("enter " + std::to_string(ms)); }
  void EnterDone(int ms) override { hooks.push_back("done " + std::to_string(ms)); }
  std::vector<std::string> hooks;
};

// A started, shown node whose redraw marks were committed.
std::unique_ptr<CNode> CleanNode(double x = 0, double y = 0) {
  // The commit has to come last, or marks left by starting and showing would hide what a test
  // wants to see.
  auto node = std::make_unique<CNode>(x, y, 0);
  node->Start();
  node->Show();
  node->CommitDirtyRects();
  return node;
}

// TransformPoint changes its argument in place, hence the local point. The tolerance absorbs
// rounding from the sine and cosine of a rotation.
void ExpectPoint(const CDrawTransform& transform, double x, double y, double expectedX, double expectedY) {
  CDoublePoint point{x, y};
  transform.TransformPoint(point);
  EXPECT_NEAR(point.x, expectedX, 1e-9);
  EXPECT_NEAR(point.y, expectedY, 1e-9);
}

TEST(NodeBaseTest, ScaleClampsBelowVersion500Only) {
  CNode old(0, 0, 0);
  old.SetScriptVersion(499);
  // Each axis is clamped by itself: -1 becomes 0 while 2 stays.
  old.SetScale(-1, 2);
  EXPECT_EQ(old.GetScale().x, 0);
  EXPECT_EQ(old.GetScale().y, 2);
  // A node with no version set behaves like the newer scripts and keeps a negative scale.
  CNode current(0, 0, 0);
  current.SetScale(-1, 2);
  EXPECT_EQ(current.GetScale().x, -1);
}

TEST(NodeBaseTest, EqualValuesChangeNothing) {
  // The values set below are the ones the node already has, so a setter that marks without
  // comparing first would fail the test.
  auto node = CleanNode(5, 6);
  node->SetPosition(5, 6);
  node->SetScale(1, 1);
  node->SetAngle(0);
  node->SetAlpha(1.5);  // clamped to the stored 1
  node->SetOrigin(0, 0);
  node->EnableExtraTransform(false);
  EXPECT_FALSE(node->NeedsRedraw());
  node->SetAlpha(0.5);
  EXPECT_TRUE(node->NeedsRedraw());
  EXPECT_EQ(node->GetAlpha(), 0.5);
  // Alpha is held between 0 and 1 at both ends, and the clamped value is what gets stored and
  // compared.
  node->SetAlpha(-3);
  EXPECT_EQ(node->GetAlpha(), 0);
}

TEST(NodeBaseTest, TempoIsNeverNegativeAndNeedsNoRedraw) {
  auto node = CleanNode();
  node->SetTempo(-2);
  EXPECT_EQ(node->GetTempo(), 0);
  node->SetTempo(0.5);
  EXPECT_EQ(node->GetTempo(), 0.5);
  // Tempo changes how fast motions run and not how the node looks, so it leaves no redraw mark.
  EXPECT_FALSE(node->NeedsRedraw());
}

TEST(NodeBaseTest, OriginMovesTheChildrenOnlyWithTheFirstPropagationFlag) {
  for (const bool flag : {true, false}) {
    CNode parent(0, 0, 0);
    parent.SetPropagation(flag, true, true, true);
    parent.AddChild("a", std::make_unique<CNode>(20, 30, 0));
    // The origin goes from (0, 0) to (10, 5). With the flag on, the child moves back by that much,
    // from (20, 30) to (10, 25), and with it off the child stays.
    parent.SetOrigin(10, 5);
    EXPECT_EQ(parent.GetOrigin().x, 10);
    EXPECT_EQ(parent.GetOrigin().y, 5);
    const CDoublePoint child = parent.FindChildByPath("a")->GetPosition();
    EXPECT_EQ(child.x, flag ? 10 : 20);
    EXPECT_EQ(child.y, flag ? 25 : 30);
  }
}

TEST(NodeBaseTest, LocalTransformAppliesOriginExtraThenPlacement) {
  CNode node(100, 50, 0);
  node.SetScale(2, 2);
  node.SetOrigin(10, 10);
  // The origin point lands on the position.
  ExpectPoint(node.GetLocalTransform(), 10, 10, 100, 50);
  // The origin is taken off before scaling: (0 - 10) * 2 + 100 = 80 and (0 - 10) * 2 + 50 = 30.
  ExpectPoint(node.GetLocalTransform(), 0, 0, 80, 30);
  // The origin is no part of the children's space.
  ExpectPoint(node.GetChildTransform(), 0, 0, 100, 50);
  CDrawTransform extra;
  extra.Translate(3, 4);
  extra.translateOnly = true;
  node.SetExtraTransform(extra);
  ExpectPoint(node.GetLocalTransform(), 10, 10, 100, 50);  // not on yet
  node.EnableExtraTransform(true);
  // The extra shift is applied before the scale, so (3, 4) counts double: (10 - 10 + 3) * 2 + 100
  // = 106 and (10 - 10 + 4) * 2 + 50 = 58.
  ExpectPoint(node.GetLocalTransform(), 10, 10, 106, 58);
  ExpectPoint(node.GetChildTransform(), 0, 0, 106, 58);
}

TEST(NodeBaseTest, RotationIsInDegrees) {
  CNode node(0, 0, 0);
  // A half turn ends in the same place either way round, so this settles the unit but not the
  // direction.
  node.SetAngle(180);
  ExpectPoint(node.GetLocalTransform(), 10, 5, -10, -5);
}

TEST(NodeBaseTest, WithoutPropagationChildrenIgnoreTheParent) {
  CNode parent(100, 100, 0);
  parent.SetScale(2, 2);
  parent.SetAlpha(0.5);
  parent.AddChild("a", std::make_unique<CNode>(10, 10, 0));
  CNodeBase& child = *parent.FindChildByPath("a");
  // The child's own (10, 10) is scaled and shifted by the parent: 10 * 2 + 100 = 120.
  ExpectPoint(child.GetGlobalTransform(), 0, 0, 120, 120);
  EXPECT_DOUBLE_EQ(child.GetGlobalTransform().opacity, 0.5);
  EXPECT_EQ(child.GetGlobalPosition().x, 120);
  // One flag of the four being off is enough here to cut the children loose from the parent's
  // place, scale and opacity.
  parent.SetPropagation(true, true, false, true);
  EXPECT_FALSE(parent.IsPropagating());
  ExpectPoint(parent.GetChildTransform(), 7, 8, 7, 8);
  EXPECT_EQ(parent.GetChildTransform().opacity, 1.0);
  ExpectPoint(child.GetGlobalTransform(), 0, 0, 10, 10);
  EXPECT_EQ(child.GetGlobalTransform().opacity, 1.0);
  EXPECT_EQ(child.GetGlobalPosition().x, 10);
  EXPECT_EQ(parent.GetGlobalPosition().x, 0);  // its own position does not count
  // MultiplyGlobalAlpha multiplies into its argument, so it has to start at 1. The parent's 0.5
  // must not get in.
  double alpha = 1;
  child.MultiplyGlobalAlpha(alpha);
  EXPECT_EQ(alpha, 1.0);
}

TEST(NodeBaseTest, StartedNodeIsHiddenUntilShown) {
  test::CSceneFrameDriver driver;
  auto node = std::make_unique<CHookNode>(0, 0, 0);
  // Taken before the move. It stays valid because the tree takes over the same object.
  CHookNode& raw = *node;
  driver.Root().AddChild("n", std::move(node));
  raw.Start();
  EXPECT_FALSE(raw.IsShown());
  EXPECT_TRUE(raw.IsStarted());
  raw.Show();
  EXPECT_TRUE(raw.IsShown());
  EXPECT_EQ(raw.hooks, (std::vector<std::string>{"show", "enter 0", "done 0"}));
  raw.Show();  // already visible: not even Enter
  EXPECT_EQ(raw.hooks.size(), 3u);
  // Zero alpha counts as not shown though the visible flag is still set. Alpha goes back to 1
  // below so that the next check depends on that flag alone.
  raw.SetAlpha(0);
  EXPECT_FALSE(raw.IsShown());
  raw.SetAlpha(1);
  raw.SetVisible(false, false);
  EXPECT_FALSE(raw.IsShown());
  EXPECT_EQ(raw.hooks.back(), "hide");
}

TEST(NodeBaseTest, VisibilityFollowsTheParent) {
  CNode parent(0, 0, 0);
  parent.Start();
  parent.AddChild("a", std::make_unique<CNode>(0, 0, 0));
  parent.AddChild("a/b", std::make_unique<CNode>(0, 0, 0));
  CNodeBase& a = *parent.FindChildByPath("a");
  CNodeBase& b = *parent.FindChildByPath("a/b");
  // The second argument carries the change to the descendants, which is how b becomes visible
  // without a call of its own.
  a.SetVisible(true, true);
  EXPECT_TRUE(b.IsVisible());
  EXPECT_FALSE(b.IsEffectivelyVisible());  // the parent is hidden
  parent.Show();
  EXPECT_TRUE(b.IsEffectivelyVisible());
  // Without the second argument b keeps its own flag, and it is the hidden parent that makes it
  // effectively invisible.
  parent.SetVisible(false, false);
  EXPECT_FALSE(b.IsEffectivelyVisible());
  EXPECT_TRUE(b.IsVisible());
}

TEST(NodeBaseTest, InvalidateMarksTheSubtreeAndSetDirtyFlagOnlyTheNode) {
  auto node = CleanNode();
  node->AddChild("a", CleanNode());
  // Clears whatever adding the child has marked, in both nodes.
  node->CommitDirtyRects();
  EXPECT_FALSE(node->NeedsRedraw());
  node->FindChildByPath("a")->SetDirtyFlag();
  // The parent reports changes pending below it, although the mark was set on the child.
  EXPECT_TRUE(node->HasPendingChanges());
  node->CommitDirtyRects();
  node->SetDirtyFlag();
  EXPECT_FALSE(node->FindChildByPath("a")->NeedsRedraw());
  node->Invalidate();
  EXPECT_TRUE(node->FindChildByPath("a")->NeedsRedraw());
}

TEST(NodeBaseTest, CopyTakesSettingsButNoPlaceInATree) {
  test::CSceneFrameDriver driver;
  auto original = std::make_unique<CNode>(10, 20, 7);
  CNode& node = *original;
  driver.AddObject("n", std::move(original));
  node.AddChild("child", std::make_unique<CNode>(0, 0, 0));
  node.SetScale(2, 3);
  node.SetTempo(0.5);
  node.SetHitMode(kHitRect);
  node.SetItemNumber(12);
  // Gives the source a running motion, a child, a stage and redraw marks, so that the checks on
  // the copy have something to find missing.
  node.AttachAction(test::CTestMotion(kActionMove, kGroupMove, 500));
  driver.RunFrame();
  node.SetPosition(30, 20);  // the old area goes to the parent; the node needs redraw

  const std::unique_ptr<CNodeBase> copy = node.Clone();
  const CNode& clone = static_cast<const CNode&>(*copy);
  EXPECT_EQ(clone.GetPosition().x, 30);
  EXPECT_EQ(clone.GetScale().y, 3);
  EXPECT_EQ(clone.GetZ(), 7);
  EXPECT_EQ(clone.GetTempo(), 0.5);
  EXPECT_EQ(clone.GetHitMode(), kHitRect);
  EXPECT_EQ(clone.GetItemNumber(), 12);
  EXPECT_EQ(clone.GetParent(), nullptr);
  EXPECT_EQ(clone.GetStage(), nullptr);
  EXPECT_EQ(clone.GetOwnerScreen(), nullptr);
  EXPECT_FALSE(clone.IsStarted());
  EXPECT_EQ(clone.GetChildCount(), 0u);
  EXPECT_EQ(clone.GetAction(kActionMove), nullptr);
  EXPECT_TRUE(clone.GetPreviousRect().IsEmpty());
  EXPECT_TRUE(clone.GetRectList().empty());
  EXPECT_TRUE(clone.GetRedrawList().IsEmpty());
  // The source needs a redraw at this moment; the copy must not inherit that, having never been
  // drawn.
  EXPECT_FALSE(clone.NeedsRedraw());
}

}  // namespace
}  // namespace kvq
