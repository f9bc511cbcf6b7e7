// The show and hide effects on nodes of the scene frame driver: when they apply, the hooks they
// call, the flags they leave and the transforms they set.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "graphics/blend_mode.h"
#include "graphics/draw_transform.h"
#include "scene/color_node.h"
#include "scene/show_action.h"
#include "tests/support/scene_frame_driver.h"

namespace kvq {
namespace {

using test::CSceneFrameDriver;

// A colour node that records its show and hide hooks.
class CHookedNode : public CColorNode {
 public:
  // The log belongs to the fixture and is shared by its nodes, so it shows the order of hooks
  // across them.
  CHookedNode(std::vector<std::string>& log, int w, int h)
      : CColorNode(0, 0, 0, w, h, 0xFFFFFFFFu, kBlendNormal), m_log(log) {}
  void Enter(int) override { m_log.push_back("Enter"); }
  void EnterDone(int) override { m_log.push_back("EnterDone"); }
  void Exit() override { m_log.push_back("Exit"); }
  void ExitDone() override { m_log.push_back("ExitDone"); }

 private:
  std::vector<std::string>& m_log;
};

class ShowActionTest : public ::testing::Test {
 protected:
  // Hiding may itself call hooks, so the log is cleared afterwards and a test sees only what it
  // caused.
  CHookedNode& Hidden(const std::string& name, int w = 100, int h = 50) {
    CHookedNode& node = scene.AddObject(name, std::make_unique<CHookedNode>(log, w, h));
    node.SetVisible(false, true);
    log.clear();
    return node;
  }
  // Takes a point of the node into its parent's coordinates, with the change that a running effect
  // adds, which is how the tests see an effect's shape.
  static CDoublePoint Map(const CNodeBase& node, double x, double y) {
    CDoublePoint point{x, y};
    node.GetPlacementTransform().TransformPoint(point);
    return point;
  }

  // Declared before the scene, so it outlives the nodes that refer to it.
  std::vector<std::string> log;
  CSceneFrameDriver scene;
};

TEST_F(ShowActionTest, StyleNames) {
  // Names are matched by exact case, and an unknown one gives 0. Entrances and exits have separate
  // lists: "TapSoft" is no exit style.
  EXPECT_EQ(CEnterAction::StyleFromName("Instant"), 1);
  EXPECT_EQ(CEnterAction::StyleFromName("PushHard"), 20);
  EXPECT_EQ(CEnterAction::StyleFromName("Shake"), 24);
  EXPECT_EQ(CEnterAction::StyleFromName("ShakeHard"), 26);
  EXPECT_EQ(CEnterAction::StyleFromName("shake"), 0);
  EXPECT_EQ(CExitAction::StyleFromName("Shock"), 6);
  EXPECT_EQ(CExitAction::StyleFromName("TapSoft"), 0);
}

TEST_F(ShowActionTest, InstantShowsAndHidesWithinTheAttachWhateverTheTime) {
  CHookedNode& node = Hidden("a");
  // The 5000 ms don't count for this style: no frame is run in this test, yet the node is shown,
  // the hooks are called and the group is reported finished before AttachAction returns.
  node.AttachAction(CEnterAction(5000, kEnterInstant, false, nullptr));
  EXPECT_TRUE(node.IsVisible());
  EXPECT_FALSE(node.IsBusy(kGroupAppearance));
  node.AttachAction(CExitAction(5000, kExitInstant, false, nullptr));
  EXPECT_FALSE(node.IsVisible());
  EXPECT_FALSE(node.IsHiding());
  EXPECT_EQ(log, (std::vector<std::string>{"Enter", "EnterDone", "Exit", "ExitDone"}));
  EXPECT_EQ(scene.GetFinishedGroups(), (std::vector<int>{kGroupAppearance, kGroupAppearance}));
}

TEST_F(ShowActionTest, EnterOnAShownNodeKeepsTheRunningEffectButShowsTheGroup) {
  CHookedNode& node = Hidden("a");
  // A child of the first node; it writes to the same log, so an empty log below speaks for both.
  CHookedNode& child = scene.AddObject("a/c", std::make_unique<CHookedNode>(log, 10, 10));
  child.SetVisible(false, false);
  node.AttachAction(CEnterAction(1000, kEnterFade, false, nullptr));
  // 400 of the 1000 ms have passed, which leaves the 600 expected at the end. An entrance that
  // replaced the fade would have 1000 left.
  scene.RunFrame(400);
  log.clear();
  // The third argument extends the entrance to the children. The child is shown without its hooks
  // being called, and the node itself, already visible, starts nothing new.
  node.AttachAction(CEnterAction(1000, kEnterExpand, true, nullptr));
  EXPECT_TRUE(child.IsVisible()) << "the group is shown even so";
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(node.GetRestTime(kGroupAppearance), 600u) << "the fade goes on";
}

TEST_F(ShowActionTest, ExitOnAHiddenNodeOnlyHidesIt) {
  CHookedNode& node = Hidden("a");
  CHookedNode& child = scene.AddObject("a/c", std::make_unique<CHookedNode>(log, 10, 10));
  child.Show();
  log.clear();
  // The node is hidden already, so no effect runs and no hook is called, but the visible child is
  // still hidden with the group.
  node.AttachAction(CExitAction(1000, kExitFade, true, nullptr));
  EXPECT_FALSE(child.IsVisible());
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(node.IsBusy(kGroupAppearance));
}

TEST_F(ShowActionTest, AnEnterInterruptsAnExitAndTheHidingFlagStays) {
  CHookedNode& node = Hidden("a");
  node.Show();
  node.AttachAction(CExitAction(1000, kExitFade, false, nullptr));
  scene.RunFrame(500);
  EXPECT_TRUE(node.IsHiding());
  // The entrance takes the place of the half finished exit and begins at opacity 0, not at the 0.5
  // that the exit had reached.
  node.AttachAction(CEnterAction(1000, kEnterFade, false, nullptr));
  EXPECT_TRUE(node.IsVisible());
  EXPECT_TRUE(node.IsHiding());
  EXPECT_NEAR(node.GetPlacementTransform().opacity, 0.0, 1e-12);
  scene.RunFrame(1000);
  // Even a finished entrance leaves the flag set; it takes a finished exit, as at the end of this
  // test, to clear it.
  EXPECT_TRUE(node.IsHiding());
  // Still hiding, so another entrance plays.
  node.AttachAction(CEnterAction(1000, kEnterFade, false, nullptr));
  EXPECT_TRUE(node.IsBusy(kGroupAppearance));
  node.AttachAction(CExitAction(100, kExitFade, false, nullptr));
  scene.RunFrame(100);
  EXPECT_FALSE(node.IsHiding());
  EXPECT_FALSE(node.IsVisible());
}

TEST_F(ShowActionTest, ScalingStylesScaleAboutTheCentreOfTheContent) {
  CHookedNode& node = Hidden("a", 100, 50);
  node.SetPosition(200, 100);
  // The origin puts the content at -10 to 90 across and -20 to 30 down, so its centre is (40, 5),
  // which lands on (240, 105) with the position added.
  node.SetOrigin(10, 20);
  node.AttachAction(CEnterAction(1000, kEnterExpand, false, nullptr));
  // At the start half the size: the content's centre stays, its corner moves halfway in.
  const CDoublePoint centre = Map(node, 40, 5);
  EXPECT_NEAR(centre.x, 240, 1e-9);
  EXPECT_NEAR(centre.y, 105, 1e-9);
  // At full size this corner is at (190, 80). Half size brings it halfway to the centre: 240 - 25
  // = 215 and 105 - 12.5 = 92.5.
  const CDoublePoint corner = Map(node, -10, -20);
  EXPECT_NEAR(corner.x, 215, 1e-9);
  EXPECT_NEAR(corner.y, 92.5, 1e-9);
  EXPECT_NEAR(node.GetPlacementTransform().opacity, 0, 1e-12);
  scene.RunFrame(1000);
  const CDoublePoint after = Map(node, -10, -20);
  EXPECT_NEAR(after.x, 190, 1e-9) << "the extra transform is off at the end";
  EXPECT_NEAR(after.y, 80, 1e-9);
}

TEST_F(ShowActionTest, ExitsPlayTheirShapeBackwards) {
  CHookedNode& node = Hidden("a", 100, 50);
  node.Show();
  node.AttachAction(CExitAction(1000, kExitExpand, false, nullptr));
  // An exit starts from the whole, opaque node, where the entrance of the same style ends.
  EXPECT_NEAR(node.GetPlacementTransform().opacity, 1.0, 1e-12);
  scene.RunFrame(500);
  EXPECT_NEAR(node.GetPlacementTransform().opacity, 0.5, 1e-12);
  const CDoublePoint corner = Map(node, 0, 0);
  // The size follows a quarter of a sine wave between one half and one. Halfway the scale is about
  // 0.854, which puts the corner near (7.3, 3.7).
  const double scale = (std::sin(0.5 * 3.14159265358979323846 / 2) + 1) / 2;
  EXPECT_NEAR(corner.x, 50 - 50 * scale, 1e-9);
  EXPECT_NEAR(corner.y, 25 - 25 * scale, 1e-9);
}

TEST_F(ShowActionTest, TapOnANodeWithoutSizeShowsItWhole) {
  // A plain node has no content to take a size from, so the effect must neither scale it nor fade
  // it.
  CNode& node = scene.AddObject("g", std::make_unique<CNode>(0, 0, 0));
  node.SetVisible(false, false);
  node.AttachAction(CEnterAction(1000, kEnterTap, false, nullptr));
  // Looks at 0, 200, 400 and 600 ms, all while the effect is still running.
  for (int i = 0; i < 4; ++i) {
    const CDrawTransform transform = node.GetPlacementTransform();
    EXPECT_TRUE(transform.translateOnly);
    EXPECT_EQ(transform.opacity, 1.0);
    scene.RunFrame(200);
  }
}

TEST_F(ShowActionTest, ShakeDisplacesLessAndLessAndFadesIn) {
  CHookedNode& node = Hidden("a");
  node.AttachAction(CEnterAction(1000, kEnterShakeHard, false, nullptr));
  scene.RunFrame(900);
  const CDoublePoint at = Map(node, 0, 0);
  // Just the bound of the displacement is checked, not its value. The small addition allows for
  // rounding.
  EXPECT_LE(std::abs(at.x), 3.6 + 1e-9);
  EXPECT_LE(std::abs(at.y), 3.6 + 1e-9);
  // The opacity follows the time passed, 900 of 1000 ms.
  EXPECT_NEAR(node.GetPlacementTransform().opacity, 0.9, 1e-12);
}

}  // namespace
}  // namespace kvq
