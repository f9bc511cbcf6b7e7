/*
 * Checks when a colour node hides what lies under it, where it takes hits, and how motions, draw
 * effects, setters and cloning affect it. Free-standing nodes answer the direct questions about
 * cover, bounds and copies. Where hits or frames matter, a scene frame driver holds the node, runs
 * it for a given time and reports redrawn rectangles, pixels and finished groups.
 */
#include "scene/color_node.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scene/node_interfaces.h"
#include "tests/support/scene_frame_driver.h"
#include "tests/support/test_draw_effect.h"
#include "tests/support/test_actions.h"

namespace kvq {
namespace {

using test::CTestColorMotion;
using test::CTestDrawEffect;

struct OpaqueCase {
  const char* what;
  int32_t width, height;
  uint32_t color;
  BlendMode blend;
  double alpha;
  double angle;
  bool opaque;
};

TEST(ColorNodeTest, CoverTest) {
  // A node covers when the result does not depend on what is under it. Subtracting white leaves
  // black and adding white leaves white whatever was there, while subtracting black or multiplying
  // by white keeps the old picture. Size counts too, but not as an area: 31 x 31 has 961 pixels
  // and does not cover, 32 x 4 has 128 and does.
  const OpaqueCase cases[] = {
      {"opaque black", 800, 600, 0xFF000000u, kBlendNormal, 1.0, 0, true},
      {"half opacity", 800, 600, 0xFF000000u, kBlendNormal, 0.5, 0, false},
      {"half colour alpha", 800, 600, 0x80000000u, kBlendNormal, 1.0, 0, false},
      {"white subtracted", 800, 600, 0xFFFFFFFFu, kBlendSub, 1.0, 0, true},
      {"black subtracted", 800, 600, 0xFF000000u, kBlendSub, 1.0, 0, false},
      {"white added", 100, 100, 0xFFFFFFFFu, kBlendAdd, 1.0, 0, true},
      {"multiplied", 100, 100, 0xFFFFFFFFu, kBlendMultiply, 1.0, 0, false},
      {"31 x 31", 31, 31, 0xFF000000u, kBlendNormal, 1.0, 0, false},
      {"32 x 4", 32, 4, 0xFF000000u, kBlendNormal, 1.0, 0, true},
      {"rotated", 100, 100, 0xFF000000u, kBlendNormal, 1.0, 10, false},
  };
  for (const OpaqueCase& c : cases) {
    CColorNode node(0, 0, 0, c.width, c.height, c.color, c.blend);
    node.Start();
    node.Show();
    node.SetAlpha(c.alpha);
    node.SetAngle(c.angle);
    EXPECT_EQ(node.IsOpaque(CDrawTransform()), c.opaque) << c.what;
    EXPECT_TRUE(node.HasContent(CDrawTransform())) << c.what;
  }
  // Neither started nor shown, so it has no content at all, though its size and colour would
  // cover.
  CColorNode hidden(0, 0, 0, 800, 600, 0xFF000000u, kBlendNormal);
  EXPECT_FALSE(hidden.IsOpaque(CDrawTransform()));
  EXPECT_FALSE(hidden.HasContent(CDrawTransform()));
}

class ColorNodeHitTest : public testing::Test {
 protected:
  bool Hit(double x, double y, bool forced = false) { return m_node.ContainsPoint(x, y, CDrawTransform(), forced); }

  test::CSceneFrameDriver m_driver;
  // Must be declared after m_driver, because its initializer calls the driver, which takes over
  // the node. It spans x 100 to 200 and y 100 to 150.
  CColorNode& m_node =
      m_driver.AddObject("c", std::make_unique<CColorNode>(100, 100, 0, 100, 50, 0xFFFFFFFFu, kBlendNormal));
};

TEST_F(ColorNodeHitTest, RectAndDetailTestTheRectangle) {
  for (const int mode : {kHitRect, kHitDetail}) {
    m_node.SetHitMode(mode);
    EXPECT_TRUE(Hit(100, 100));
    // The right edge is not part of the rectangle: 199.9 still hits and 200 does not.
    EXPECT_TRUE(Hit(199.9, 149.9));
    EXPECT_FALSE(Hit(200, 120));
    EXPECT_FALSE(Hit(150, 99.5));
  }
}

TEST_F(ColorNodeHitTest, EllipseLeavesTheCornersOut) {
  m_node.SetHitMode(kHitEllipse);
  EXPECT_TRUE(Hit(150, 125));
  // With centre 150, 125 and radii 50 and 25, the point gives (49/50)^2 + (24/25)^2 = 1.88, which
  // is above 1 and so outside.
  EXPECT_FALSE(Hit(101, 101));
  EXPECT_TRUE(Hit(101, 101, true));  // forced: the rectangle
}

TEST_F(ColorNodeHitTest, NoneOnlyWhenForcedAndTransparentNever) {
  m_node.SetHitMode(kHitNone);
  EXPECT_FALSE(Hit(150, 125));
  EXPECT_TRUE(Hit(150, 125, true));
  m_node.SetHitMode(kHitRect);
  m_node.SetColor(0x00FFFFFFu);
  EXPECT_FALSE(Hit(150, 125));
  EXPECT_FALSE(Hit(150, 125, true));
  m_node.SetColor(0xFFFFFFFFu);
  // Only the middle flag is off, and that alone stops hits on a node whose colour is opaque again.
  m_node.AttachAction(CTestDrawEffect(100, {true, false, true}));
  EXPECT_FALSE(Hit(150, 125));
}

TEST_F(ColorNodeHitTest, FollowsTheNodesTransform) {
  m_node.SetScale(2, 2);
  // Scaling by 2 from the node's position gives x 100 to 300 and y 100 to 200.
  EXPECT_TRUE(Hit(290, 190));
  EXPECT_FALSE(Hit(310, 190));
}

TEST(ColorNodeActionTest, ColourMotionRecoloursAndEndsWithItsGroup) {
  test::CSceneFrameDriver driver;
  auto& node = driver.AddObject("c", std::make_unique<CColorNode>(0, 0, 0, 50, 50, 0xFF000000u, kBlendNormal));
  // Draws the node once before the motion is attached, so the rectangles read at the end come from
  // the recolouring and not from its first appearance.
  driver.RunFrame();
  node.AttachAction(CTestColorMotion(100, 0xFFFF0000u));
  EXPECT_TRUE(node.IsBusy(kGroupAppearance));
  EXPECT_TRUE(node.IsBusy(kGroupAny));
  EXPECT_FALSE(node.IsBusy(kGroupMove));
  EXPECT_EQ(node.GetRestTime(kGroupAppearance), 100u);
  driver.RunFrame(60);
  EXPECT_EQ(node.GetColor(), 0xFF000000u);
  driver.RunFrame(60);
  EXPECT_EQ(node.GetColor(), 0xFFFF0000u);
  EXPECT_EQ(driver.GetRedrawnRects(), (std::vector<CIntRect>{{0, 0, 50, 50}}));
  EXPECT_EQ(driver.GetPicture().GetRow(10)[10], 0xFFFF0000u);
  EXPECT_FALSE(node.IsBusy(kGroupAny));
  EXPECT_EQ(driver.GetFinishedGroups(), (std::vector<int>{kGroupAppearance}));
}

TEST(ColorNodeActionTest, DrawEffectFillsInPlaceAndSetsTheDrawnArea) {
  std::vector<uint32_t> fills;
  test::CSceneFrameDriver driver;
  auto& node = driver.AddObject("c", std::make_unique<CColorNode>(100, 100, 0, 50, 50, 0xFF00FF00u, kBlendNormal));
  driver.RunFrame();
  node.AttachAction(CTestDrawEffect(50, {}, &fills));
  // The effect's area is in the node's own coordinates, so the position 100, 100 does not show in
  // it.
  EXPECT_EQ(node.GetDrawRect(), (CIntRect{-10, -10, 50, 50}));
  driver.RunFrame(20);
  EXPECT_EQ(fills, (std::vector<uint32_t>{0xFF00FF00u}));
  EXPECT_TRUE(node.IsBusy(kGroupAppearance));
  EXPECT_EQ(node.GetRestTime(kGroupAny), 30u);
  driver.RunFrame(40);  // finished: the plain fill is back
  EXPECT_EQ(node.GetDrawRect(), (CIntRect{0, 0, 50, 50}));
  EXPECT_EQ(driver.GetFinishedGroups(), (std::vector<int>{kGroupAppearance}));
  // An effect that does not cover makes the node translucent to the redraw; one that shows nothing empties it.
  node.AttachAction(CTestDrawEffect(50, {true, true, false}));
  EXPECT_FALSE(node.IsOpaque(CDrawTransform()));
  node.AttachAction(CTestDrawEffect(50, {false, true, true}));
  EXPECT_FALSE(node.HasContent(CDrawTransform()));
}

TEST(ColorNodeActionTest, SettersMarkTheNodeOnlyOnChange) {
  CColorNode node(0, 0, 0, 10, 10, 0xFF000000u, kBlendNormal);
  node.Start();
  // Clears earlier marks, so that a mark seen below comes from a setter.
  node.CommitDirtyRects();
  node.SetBlend(kBlendNormal);
  node.SetColor(0xFF000000u);
  EXPECT_FALSE(node.NeedsRedraw());
  node.GetBlendInterface()->SetBlend(kBlendAdd);
  EXPECT_TRUE(node.NeedsRedraw());
  EXPECT_EQ(node.GetBlend(), kBlendAdd);
  EXPECT_EQ(node.GetSamplingInterface(), nullptr);
  EXPECT_EQ(node.GetPictureInterface(), nullptr);
  EXPECT_EQ(node.GetKind(), 1004);
}

TEST(ColorNodeActionTest, CloneKeepsColourSizeAndBlendButNoEffect) {
  CColorNode node(5, 6, 7, 30, 40, 0xFF123456u, kBlendScreen);
  node.AttachAction(CTestDrawEffect(50, {}));
  node.AttachAction(CTestColorMotion(50, 0));
  const std::unique_ptr<CNodeBase> copy = node.Clone();
  const auto& clone = static_cast<const CColorNode&>(*copy);
  EXPECT_EQ(clone.GetColor(), 0xFF123456u);
  EXPECT_EQ(clone.GetBlend(), kBlendScreen);
  EXPECT_EQ(clone.GetSize().width, 30);
  // Both actions are still attached to the source; the plain draw rectangle and the idle groups
  // show that the copy took neither.
  EXPECT_EQ(clone.GetDrawRect(), (CIntRect{0, 0, 30, 40}));
  EXPECT_FALSE(clone.IsBusy(kGroupAny));
}

TEST(ColorNodeBoundsTest, TreeBoundsAndDrawRect) {
  CColorNode parent(300, 300, 0, 100, 50, 0xFF000000u, kBlendNormal);
  parent.SetOrigin(50, 25);
  parent.AddChild("a", std::make_unique<CColorNode>(60, 0, 0, 20, 20, 0xFF000000u, kBlendNormal));
  CIntRect bounds;
  parent.GetTreeBounds(bounds);
  // The origin puts the node at -50, -25 to 50, 25. The child is placed from the node's position,
  // not from its corner, so it ends at 60 + 20 = 80 and stretches the right edge only.
  EXPECT_EQ(bounds, (CIntRect{-50, -25, 80, 25}));  // around the node's own position
  parent.Start();
  parent.SetVisible(true, true);
  CIntRect drawn;
  parent.GetTreeDrawRect(drawn, CDrawTransform());
  // The same bounds moved by the position 300, 300.
  EXPECT_EQ(drawn, (CIntRect{250, 275, 380, 325}));
  EXPECT_TRUE(parent.HasContentDeep(CDrawTransform()));
}

}  // namespace
}  // namespace kvq
