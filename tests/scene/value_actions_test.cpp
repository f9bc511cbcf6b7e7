// Rotation, opacity, scale, tempo and colour actions on nodes of the scene frame driver.
#include <gtest/gtest.h>

#include <memory>

#include "graphics/blend_mode.h"
#include "scene/color_action.h"
#include "scene/color_node.h"
#include "scene/move_action.h"
#include "scene/opaque_action.h"
#include "scene/rotate_action.h"
#include "scene/tempo_action.h"
#include "scene/zoom_action.h"
#include "script/values/variant.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/scene_frame_driver.h"

namespace kvq {
namespace {

using test::CSceneFrameDriver;

class ValueActionsTest : public ::testing::Test {
 protected:
  // An opaque black node at the origin under the fixed name "a", so a test adds one box to its
  // scene.
  CColorNode& Box(int w, int h) {
    return scene.AddObject("a", std::make_unique<CColorNode>(0, 0, 0, w, h, 0xFF000000u, kBlendNormal));
  }
  CSceneFrameDriver scene;
};

TEST_F(ValueActionsTest, RotateByDegreesOrByPercentOfATurn) {
  CColorNode& node = Box(10, 10);
  node.SetAngle(30);
  // With a time of 0 the change is done when AttachAction returns. Half a turn is 180 whatever the
  // angle was before.
  node.AttachAction(CRotateAction(0, MakePercentVariant(50), false, nullptr));
  EXPECT_DOUBLE_EQ(node.GetAngle(), 180);
  // Relative, the same half turn is added to the 180.
  node.AttachAction(CRotateAction(0, MakePercentVariant(50), true, nullptr));
  EXPECT_DOUBLE_EQ(node.GetAngle(), 360);
  // From 360 to 1080, so half the time gives 720.
  node.AttachAction(CRotateAction(1000, MakeIntVariant(720), true, nullptr));
  scene.RunFrame(500);
  EXPECT_DOUBLE_EQ(node.GetAngle(), 720) << "not brought into a range";
  node.AttachAction(CRotateAction(0, MakeStringVariant("Intact"), false, nullptr));
  EXPECT_DOUBLE_EQ(node.GetAngle(), 720);
  // The same wrong word is an internal error when the action starts, but a syntax error of the
  // same number when CheckValue looks at it beforehand.
  ExpectInternalError([&] { node.AttachAction(CRotateAction(0, MakeStringVariant("Half"), false, nullptr)); }, 20242,
                      71);
  ExpectSyntaxError([] { CRotateAction::CheckValue(MakeStringVariant("Half")); }, 20242);
}

TEST_F(ValueActionsTest, OpaqueTakesPercentsOrIntactOnly) {
  CColorNode& node = Box(10, 10);
  node.AttachAction(COpaqueAction(1000, MakePercentVariant(20), false, nullptr));
  // Halfway from 1.0 to 0.2.
  scene.RunFrame(500);
  EXPECT_NEAR(node.GetAlpha(), 0.6, 1e-12);
  // Takes the place of the running fade and holds the opacity of that moment. Though nothing
  // changes, the node stays busy for the whole time, so a script can wait for it.
  node.AttachAction(COpaqueAction(100, MakeStringVariant("Intact"), false, nullptr));
  EXPECT_TRUE(node.IsBusy(kGroupOpacity));
  scene.RunFrame(100);
  EXPECT_NEAR(node.GetAlpha(), 0.6, 1e-12);
  // 0.6 + 0.5 would be 1.1 and is limited to 1.0.
  node.AttachAction(COpaqueAction(0, 0.5, true, nullptr));
  EXPECT_DOUBLE_EQ(node.GetAlpha(), 1.0) << "saturates";
  ExpectInternalError([&] { node.AttachAction(COpaqueAction(0, MakeIntVariant(50), false, nullptr)); }, 20235, 68);
  ExpectInternalError([&] { node.AttachAction(COpaqueAction(0, MakeFloatVariant(0.5), false, nullptr)); }, 20235, 68);
  ExpectSyntaxError([] { COpaqueAction::CheckValue(MakeIntVariant(50)); }, 20235);
  COpaqueAction::CheckValue(MakeStringVariant("Intact"));
}

TEST_F(ValueActionsTest, ZoomToPixelsPercentsOrNothingForNoSize) {
  CColorNode& node = Box(100, 50);
  // A plain number is a size in pixels and a percent is a factor: 200 pixels of the box's 100 give
  // 2.0, and 300 percent give 3.0.
  node.AttachAction(CZoomAction(0, MakeIntVariant(200), MakePercentVariant(300), false, false, nullptr));
  EXPECT_DOUBLE_EQ(node.GetScale().x, 2.0);
  EXPECT_DOUBLE_EQ(node.GetScale().y, 3.0);
  // Relative, 50 pixels are half the box's own width, added to the factor 2.0. "Intact" leaves the
  // other axis alone.
  node.AttachAction(CZoomAction(0, MakeFloatVariant(50), MakeStringVariant("Intact"), true, false, nullptr));
  EXPECT_DOUBLE_EQ(node.GetScale().x, 2.5);
  EXPECT_DOUBLE_EQ(node.GetScale().y, 3.0);
  node.AttachAction(CZoomAction(0, 0.5, 0.25, nullptr));
  EXPECT_DOUBLE_EQ(node.GetScale().x, 0.5);
  EXPECT_DOUBLE_EQ(node.GetScale().y, 0.25);
  CNode& plain = scene.AddObject("plain", std::make_unique<CNode>(0, 0, 0));
  // Pixels can't be turned into a factor without a size to divide by, so both factors stay at 1.
  plain.AttachAction(CZoomAction(0, MakeIntVariant(200), MakeIntVariant(30), false, false, nullptr));
  EXPECT_DOUBLE_EQ(plain.GetScale().x, 1.0);
  EXPECT_DOUBLE_EQ(plain.GetScale().y, 1.0);
  ExpectInternalError(
      [&] { node.AttachAction(CZoomAction(0, MakeIntVariant(1), MakeStringVariant("Big"), false, false, nullptr)); },
      20257, 110);
  ExpectSyntaxError([] { CZoomAction::CheckX(MakeStringVariant("Center")); }, 20257);
}

TEST_F(ValueActionsTest, RotateDirectiveFollowsThePathAtItsRate) {
  CColorNode& node = Box(10, 10);
  node.SetPathDirection(100);
  // The angle is the path's direction plus the offset of 10, taken at once when the action is
  // attached.
  node.AttachAction(CRotateDirectiveAction(10, true, 0));
  EXPECT_DOUBLE_EQ(node.GetAngle(), 110);
  // -20 + 10 gives -10; the angle isn't brought into the range from 0 to 360.
  node.SetPathDirection(-20);
  scene.RunFrame(1);
  EXPECT_DOUBLE_EQ(node.GetAngle(), -10);
  // 90 degrees per second: 0.9 per tick of more than 10 ms banked.
  node.SetAngle(0);
  node.SetPathDirection(90);
  node.AttachAction(CRotateDirectiveAction(0, false, 90));
  scene.RunFrame(10);
  EXPECT_DOUBLE_EQ(node.GetAngle(), 0) << "10 ms make no tick";
  // Together with the 10 ms kept from the frame before this makes 11, enough for the first tick of
  // 0.9 degrees.
  scene.RunFrame(1);
  EXPECT_DOUBLE_EQ(node.GetAngle(), 0.9);
  // This is time for more ticks than the 99 still needed, and the angle stops at the path's
  // direction without passing it.
  scene.RunFrame(1000);
  EXPECT_NEAR(node.GetAngle(), 90.0, 1e-9);
  // This action has no end, so it stays busy while its rest time is 0.
  EXPECT_EQ(node.GetRestTime(kGroupRotation), 0u);
  EXPECT_TRUE(node.IsBusy(kGroupRotation));
  // Exactly half a turn away: the positive way.
  node.SetAngle(0);
  node.SetPathDirection(180);
  scene.RunFrame(11);
  EXPECT_DOUBLE_EQ(node.GetAngle(), 0.9);
  // The direction follows a timed move.
  node.AttachAction(CMoveAction::CMoveActionTo(100, 0, -50, nullptr));
  // The move goes straight up, towards negative y, which is 90 degrees. The direction is known as
  // soon as the move is attached.
  EXPECT_DOUBLE_EQ(node.GetPathDirection(), 90);
}

TEST_F(ValueActionsTest, TempoZeroFreezesTheOtherActionsButNotItself) {
  CColorNode& node = Box(10, 10);
  node.AttachAction(CMoveAction::CMoveActionTo(100, 100, 0, nullptr));
  // Tempo 0 from now on, so the 50 ms that follow don't move the node.
  node.AttachAction(CTempoAction(0, 0.0, false, nullptr));
  scene.RunFrame(50);
  EXPECT_EQ(node.GetPosition().x, 0);
  // If the tempo also slowed its own change, it could not leave 0 again.
  node.AttachAction(CTempoAction(100, 1.0, true, nullptr));
  scene.RunFrame(50);
  EXPECT_DOUBLE_EQ(node.GetTempo(), 0.5);
  // The 50 ms count at the tempo of 0.5 just reached: 25 ms of the move's 100, and so 25 of its
  // 100 pixels.
  EXPECT_EQ(node.GetPosition().x, 25);
}

TEST_F(ValueActionsTest, ColorActionsOnlyReachNodesWithAColor) {
  CColorNode& node = Box(10, 10);
  node.AttachAction(CColorAction(0, 0xFF00FF00u, nullptr));
  EXPECT_EQ(node.GetColor(), 0xFF00FF00u) << "no time: taken at once";
  EXPECT_FALSE(node.IsBusy(kGroupAppearance));
  // Only the alpha changes, from 0xFF to 0. Halfway it is 127.5, rounded up to 0x80.
  node.AttachAction(CColorAction(200, 0x0000FF00u, nullptr));
  scene.RunFrame(100);
  EXPECT_EQ(node.GetColor(), 0x8000FF00u);
  EXPECT_EQ(node.GetRestTime(kGroupAppearance), 100u);
  CNode& plain = scene.AddObject("plain", std::make_unique<CNode>(0, 0, 0));
  // A node without a colour takes the action without effect, and nothing is left busy.
  plain.AttachAction(CColorAction(0, 0xFF00FF00u, nullptr));
  EXPECT_FALSE(plain.IsBusy(kGroupAny));
}

}  // namespace
}  // namespace kvq
