/*
 * Exercises how a node takes, replaces, advances and drops actions. Each test attaches motions
 * that can write to a log, then reads the node's busy state and rest time, and the finished groups
 * gathered by the stage driver. Time passes when the driver runs a frame; whatever a log holds
 * before that came from the attach call itself. The node has to be in the driver's tree first,
 * since the stage is what hears of finished groups.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scene/action.h"
#include "scene/node.h"
#include "tests/support/scene_frame_driver.h"
#include "tests/support/test_actions.h"

namespace kvq {
namespace {

using Events = std::vector<std::string>;
using test::CActionLog;
using test::CTestMotion;

// Gives a test one node on a stage and up to three logs. The motions write to the logs through
// pointers, so the logs must live as long as the motions do.
class NodeActionTest : public testing::Test {
 protected:
  CNode& Node() { return m_node; }
  // Finished groups pile up in the order they ended and are not cleared between calls.
  const std::vector<int>& Groups() { return m_driver.GetFinishedGroups(); }

  // The logs outlive the driver, whose teardown still detaches the motions.
  CActionLog m_first;
  CActionLog m_second;
  CActionLog m_third;
  test::CSceneFrameDriver m_driver;
  // Has to be declared after m_driver, because members are initialised in declaration order and
  // this one calls the driver.
  CNode& m_node = m_driver.AddObject("n", std::make_unique<CNode>(0, 0, 0));
};

TEST_F(NodeActionTest, EachKindHasItsOwnPlace) {
  struct Case {
    int kind, group;
  };
  const Case cases[] = {{kActionMove, kGroupMove},         {kActionZoom, kGroupZoom},
                        {kActionOpacity, kGroupOpacity},   {kActionRotation, kGroupRotation},
                        {kActionShowHide, kGroupAppearance}, {kActionTempo, kGroupTempo}};
  // The lengths differ by kind, so a motion stored in another kind's place would show up as a
  // wrong rest time below.
  for (const Case& c : cases) Node().AttachAction(CTestMotion(c.kind, c.group, 100 + c.kind));
  for (const Case& c : cases) {
    ASSERT_NE(Node().GetAction(c.kind), nullptr) << c.kind;
    EXPECT_TRUE(Node().IsBusy(c.group));
    EXPECT_EQ(Node().GetRestTime(c.group), uint32_t(100 + c.kind));
  }
  // Asking for any group gives the longest rest, here 100 + 10 from the highest kind in the table.
  EXPECT_EQ(Node().GetRestTime(kGroupAny), 110u);
  EXPECT_TRUE(Groups().empty());
}

TEST_F(NodeActionTest, NewMotionReplacesTheOldOfItsKindOnly) {
  CActionLog& first = m_first;
  CActionLog& second = m_second;
  CActionLog& zoom = m_third;
  Node().AttachAction(CTestMotion(kActionMove, kGroupMove, 500, &first));
  Node().AttachAction(CTestMotion(kActionZoom, kGroupZoom, 500, &zoom));
  Node().AttachAction(CTestMotion(kActionMove, kGroupMove, 300, &second));
  // No frame has run, so "update 0" was made by the attach. The replaced motion is detached rather
  // than played to its end.
  EXPECT_EQ(first.events, (Events{"start", "update 0", "detach"}));
  EXPECT_EQ(second.events, (Events{"start", "update 0"}));
  // Being replaced counts as finishing, so the move group is reported although its successor is
  // still running.
  EXPECT_EQ(Groups(), (std::vector<int>{kGroupMove}));
  EXPECT_EQ(Node().GetRestTime(kGroupMove), 300u);
  EXPECT_EQ(Node().GetRestTime(kGroupZoom), 500u);
}

TEST_F(NodeActionTest, ZeroLengthMotionActsAndLeavesWithinTheAttach) {
  CActionLog& log = m_first;
  Node().AttachAction(CTestMotion(kActionOpacity, kGroupOpacity, 0, &log));
  // With a length of 0 the first update already ends the motion, so it is never seen in its place
  // afterwards.
  EXPECT_EQ(log.events, (Events{"start", "update 0", "detach"}));
  EXPECT_EQ(Node().GetAction(kActionOpacity), nullptr);
  EXPECT_EQ(Groups(), (std::vector<int>{kGroupOpacity}));
}

TEST_F(NodeActionTest, RefusedShowOrHideEffectKeepsTheRunningOne) {
  CActionLog& running = m_first;
  CActionLog& refused = m_second;
  Node().AttachAction(CTestMotion(kActionShowHide, kGroupAppearance, 400, &running));
  // The trailing false makes this motion refuse to start. The node must learn that before it
  // detaches the running one, or the node would be left with neither.
  Node().AttachAction(CTestMotion(kActionShowHide, kGroupAppearance, 400, &refused, false));
  EXPECT_EQ(refused.events, (Events{"refuse"}));
  EXPECT_EQ(running.events, (Events{"start", "update 0"}));
  EXPECT_NE(Node().GetAction(kActionShowHide), nullptr);
  EXPECT_TRUE(Groups().empty());
}

TEST_F(NodeActionTest, InstantActionAppliesAndIsNotKept) {
  // The function runs inside the attach, with no frame needed, and leaves nothing behind that
  // could make the node busy.
  Node().AttachAction(test::CTestInstantAction([](CNodeBase& node) { node.SetPosition(40, 50); }));
  EXPECT_EQ(Node().GetPosition().x, 40);
  EXPECT_FALSE(Node().IsBusy(kGroupAny));
  // Kinds a plain node has no place for are ignored.
  Node().AttachAction(CTestMotion(kActionColor, kGroupAppearance, 100));
  Node().AttachAction(CTestMotion(kActionDrawEffect, kGroupAppearance, 100));
  Node().AttachAction(CTestMotion(kAction3DMove, kGroupMove, 100));
  EXPECT_FALSE(Node().IsBusy(kGroupAny));
}

TEST_F(NodeActionTest, MotionsAdvanceWithTheScaledTimeAndLeaveWhenDone) {
  CActionLog& move = m_first;
  CActionLog& tempo = m_second;
  // Tempo scales the time that reaches the move, while the tempo motion gets the frame time
  // unscaled.
  Node().SetTempo(0.5);
  Node().AttachAction(CTestMotion(kActionMove, kGroupMove, 30, &move));
  Node().AttachAction(CTestMotion(kActionTempo, kGroupTempo, 40, &tempo));
  m_driver.RunFrame(33);  // 16.5 rounds to 17 for the move; the tempo motion sees 33
  EXPECT_EQ(move.events.back(), "update 17");
  EXPECT_EQ(tempo.events.back(), "update 33");
  // The tempo motion reaches 66 of its 40 and the move passes 30, so both end in this same frame.
  m_driver.RunFrame(33);
  EXPECT_EQ(tempo.events.back(), "detach");
  EXPECT_EQ(move.events.back(), "detach");
  // The tempo motion's end is reported before the move's, the reverse of their order in Finalize.
  EXPECT_EQ(Groups(), (std::vector<int>{kGroupTempo, kGroupMove}));
  EXPECT_FALSE(Node().IsBusy(kGroupAny));
}

TEST_F(NodeActionTest, TempoZeroFreezesMotionsButNotTheTempoMotion) {
  CActionLog& move = m_first;
  CActionLog& tempo = m_second;
  // The move gets 33 * 0 = 0 each frame. If the tempo motion were scaled too, it could never bring
  // a stopped node back to speed.
  Node().SetTempo(0);
  Node().AttachAction(CTestMotion(kActionMove, kGroupMove, 30, &move));
  Node().AttachAction(CTestMotion(kActionTempo, kGroupTempo, 40, &tempo));
  m_driver.RunFrame(33);
  EXPECT_EQ(move.events.back(), "update 0");
  EXPECT_EQ(tempo.events.back(), "update 33");
}

TEST_F(NodeActionTest, ParentIsBusyWhileAChildMoves) {
  Node().AddChild("child", std::make_unique<CNode>(0, 0, 0));
  // The node has no motion of its own here; its answers below come from searching its children.
  Node().FindChildByPath("child")->AttachAction(CTestMotion(kActionMove, kGroupMove, 250));
  EXPECT_TRUE(Node().IsBusy(kGroupMove));
  EXPECT_TRUE(Node().IsBusy(kGroupAny));
  EXPECT_FALSE(Node().IsBusy(kGroupZoom));
  EXPECT_EQ(Node().GetRestTime(kGroupMove), 250u);
  // No motion in the subtree belongs to this group, which gives zero rest and not busy rather than
  // an error.
  EXPECT_EQ(Node().GetRestTime(8), 0u);
  EXPECT_FALSE(Node().IsBusy(8));
}

TEST_F(NodeActionTest, EndlessMotionReportsAllBits) {
  // A motion that never ends by itself. It needs its own Clone, as the node keeps a copy of the
  // temporary passed to it, and a copy of the base type would lose these overrides.
  struct CEndless : CTestMotion {
    CEndless() : CTestMotion(kActionMove, kGroupMove, 10) {}
    std::unique_ptr<CAction> Clone() const override { return std::make_unique<CEndless>(*this); }
    bool IsRunning() const override { return true; }
    uint32_t GetRestTime() const override { return kEndlessRestTime; }
  };
  Node().AttachAction(CEndless());
  Node().AttachAction(CTestMotion(kActionZoom, kGroupZoom, 100));
  // The endless value must win over the zoom's 100 when the rest times are combined.
  EXPECT_EQ(Node().GetRestTime(kGroupAny), kEndlessRestTime);
}

TEST_F(NodeActionTest, FinalizeDropsMotionsInPlaceOrder) {
  // Attached in the reverse of the expected order, so the result cannot simply mirror the order of
  // attaching.
  for (const int kind : {kActionTempo, kActionShowHide, kActionRotation, kActionOpacity, kActionZoom, kActionMove}) {
    Node().AttachAction(CTestMotion(kind, kind, 100));  // the group names the kind here
  }
  Node().Finalize();
  EXPECT_EQ(Groups(), (std::vector<int>{kActionMove, kActionZoom, kActionOpacity, kActionRotation, kActionShowHide,
                                        kActionTempo}));
  EXPECT_FALSE(Node().IsStarted());
}

TEST(NodeActionTeardownTest, DeletedNodesTellTheirStageUnlessTheStageLetGoOfTheTree) {
  test::CSceneFrameDriver driver;
  CNode& node = driver.AddObject("n", std::make_unique<CNode>(0, 0, 0));
  node.AttachAction(CTestMotion(kActionMove, kGroupMove, 100));
  // Removal takes the node out of the tree but does not delete it yet.
  driver.Root().RemoveByPath("n");
  driver.RunFrame();  // the ready pass deletes the node
  EXPECT_EQ(driver.GetFinishedGroups(), (std::vector<int>{kGroupMove}));
  // A stage that tears down first takes itself out of its tree, as the driver does.
  CNode& other = driver.AddObject("m", std::make_unique<CNode>(0, 0, 0));
  other.AttachAction(CTestMotion(kActionZoom, kGroupZoom, 100));
  // Clearing the stage at the root reaches the nodes below it as well, which the next check relies
  // on.
  driver.Root().SetStage(nullptr);
  EXPECT_EQ(other.GetStage(), nullptr);
  driver.Root().RemoveAllChildren();
  driver.Root().FlushRemoved();
  // The list still holds just the first move: the zoom was dropped with its node after the stage
  // was gone, so nobody was told.
  EXPECT_EQ(driver.GetFinishedGroups(), (std::vector<int>{kGroupMove}));
}

}  // namespace
}  // namespace kvq
