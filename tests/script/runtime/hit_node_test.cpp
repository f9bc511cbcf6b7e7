// Hit areas on a stage fed by a main window on the headless back end: hover by their own
// shape, hold against the buttons below, enable and disable, suspend, and areas without a class.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graphics/blend_mode.h"
#include "scene/color_node.h"
#include "script/runtime/button_node.h"
#include "script/runtime/hit_node.h"
#include "tests/support/control_stage.h"

namespace kvq {
namespace {

using test::CControlStage;

// Moves the mouse over hit areas and checks their hover state together with the events that reach
// their script class. Each handler of the class adds one to its own counter, and Count() reads the
// counter back, so a test can tell a change of state from an event that was really delivered.
// Hover is tested when the mouse moves, or in a later frame once a test has been requested, for
// instance by resuming or unlocking an area. Tests that leave the mouse still therefore have to
// run frames.
const char kHitScript[] = R"(class Area {
  int $focus = 0; int $unfocus = 0; int $enable = 0; int $disable = 0; int $other = 0;
  method OnHit_Focus() { operate $focus = $focus + 1; }
  method OnHit_UnFocus() { operate $unfocus = $unfocus + 1; }
  method OnHit_Enable() { operate $enable = $enable + 1; }
  method OnHit_Disable() { operate $disable = $disable + 1; }
  method Other() { operate $other = $other + 1; }
}
class Btn { }
)";

class HitAreas : public ::testing::Test {
 protected:
  HitAreas() { stage.Load({{"hit.txt", kHitScript}}); }

  // Areas stand at order 10 and buttons at 0, so an area lies above a button at the same place.
  CHitNode& AddArea(const std::string& name, double x, double y, int w, int h, bool hold = false,
                    int hitMode = kHitDetail, const CCommandValue& command = CCommandValue("Area")) {
    auto area = std::make_unique<CHitNode>(x, y, 10, w, h, hold, CFilePath("hit.txt"), command);
    area->SetHitMode(hitMode);
    return stage.Scene().AddObject(name, std::move(area));
  }
  // The button gets a face of 100 x 100, started and shown by hand, so that there is something
  // under the mouse to hit.
  CButtonNode& AddButton(double x, double y) {
    auto button = std::make_unique<CButtonNode>(x, y, 0, CFilePath("hit.txt"), CCommandValue("Btn"), true, 1, 0, 0);
    CButtonNode& added = stage.Scene().AddObject("btn", std::move(button));
    added.AddChild("face", std::make_unique<CColorNode>(0, 0, 0, 100, 100, 0xFF808080u, kBlendNormal));
    added.FindChildByPath("face")->Start();
    added.FindChildByPath("face")->Show();
    return added;
  }
  // The name is given without the dollar sign and must be a member of the Area class, since the
  // result of the lookup is used unchecked.
  static int Count(CHitNode& area, const std::string& name) {
    return area.GetMemberVariables().Find(name)->GetValue().GetInt();
  }

  CControlStage stage;
};

TEST_F(HitAreas, MouseOverTheAreaRaisesFocusAndLeavingRaisesUnFocus) {
  CHitNode& area = AddArea("area", 100, 100, 50, 40);
  EXPECT_EQ(area.GetKind(), kNodeKindHit);
  EXPECT_EQ(area.GetSize().width, 50);
  EXPECT_EQ(area.GetDrawRect(), (CIntRect{0, 0, 50, 40}));
  // The last pixel inside: the area covers x from 100 to 149 and y from 100 to 139. One step to
  // the right, 100 + 50 = 150, is already outside.
  stage.MoveMouse(149, 139);
  EXPECT_TRUE(area.IsHovered());
  stage.MoveMouse(150, 139);
  EXPECT_FALSE(area.IsHovered());
  EXPECT_EQ(Count(area, "focus"), 1);
  EXPECT_EQ(Count(area, "unfocus"), 1);
  EXPECT_TRUE(stage.Navigator().GetTargets().empty()) << "an area takes no key focus";
}

TEST_F(HitAreas, HoldDecidesWhetherTheButtonBelowIsHoveredToo) {
  for (const bool hold : {false, true}) {
    CButtonNode& button = AddButton(100, 100);
    CHitNode& area = AddArea("area", 120, 120, 30, 30, hold);
    // The point lies inside both the area, 120 to 149, and the button's face, 100 to 199. Without
    // hold both react, and with hold the area keeps the mouse from the button.
    stage.MoveMouse(130, 130);
    EXPECT_TRUE(area.IsHovered()) << hold;
    EXPECT_EQ(button.IsFocused(), !hold) << hold;
    stage.Scene().Root().RemoveByPath("area,btn");
    // Completes the removal, so that the next round can add nodes under the same names to a clean
    // tree.
    stage.Scene().Root().FlushRemoved();
    stage.MoveMouse(0, 0);
  }
}

TEST_F(HitAreas, EllipseLeavesTheCornersOut) {
  CHitNode& area = AddArea("area", 0, 0, 100, 50, false, kHitEllipse);
  // The ellipse has its centre at (50, 25) and radii 50 and 25. For (2, 2) the sum is (48/50)² +
  // (23/25)², about 1.77, and above 1 means outside.
  stage.MoveMouse(2, 2);
  EXPECT_FALSE(area.IsHovered());
  stage.MoveMouse(50, 25);
  EXPECT_TRUE(area.IsHovered());
  // Forced hit tests take the rectangle; unforced ones see the area only with hold.
  const CDrawTransform identity;
  EXPECT_TRUE(area.ContainsPoint(2, 2, identity, true));
  // Even the centre is not reported here, because this area doesn't hold the mouse.
  EXPECT_FALSE(area.ContainsPoint(50, 25, identity, false));
  CHitNode& held = AddArea("held", 0, 0, 100, 50, true, kHitEllipse);
  EXPECT_FALSE(held.ContainsPoint(2, 2, identity, false));
  EXPECT_TRUE(held.ContainsPoint(50, 25, identity, false));
  // Switching the hit mode off ends the unforced hits, but a forced test still answers by the
  // rectangle.
  held.SetHitMode(kHitNone);
  EXPECT_FALSE(held.ContainsPoint(50, 25, identity, false));
  EXPECT_TRUE(held.ContainsPoint(50, 25, identity, true));
}

TEST_F(HitAreas, DisablingAHoveredAreaKeepsItHoveredUntilEnabledAndLeft) {
  CHitNode& area = AddArea("area", 100, 100, 50, 40);
  stage.MoveMouse(110, 110);
  area.OnCommand(CCommandValue("Disable"));
  EXPECT_EQ(Count(area, "disable"), 1) << "the event reaches the disabled area's class";
  EXPECT_TRUE(area.IsHovered());
  // Only the area's own disable event gets through to the class, and other commands are dropped
  // while it is disabled.
  area.OnCommand(CCommandValue("Other"));
  EXPECT_EQ(Count(area, "other"), 0);
  stage.MoveMouse(300, 300);
  EXPECT_TRUE(area.IsHovered()) << "a disabled area takes no hover test";
  area.OnCommand(CCommandValue("Enable"));
  EXPECT_EQ(Count(area, "enable"), 1);
  // Enabling alone doesn't end the hover. The mouse is still outside, and this small move brings
  // the test that notices it.
  stage.MoveMouse(301, 300);
  EXPECT_FALSE(area.IsHovered());
  EXPECT_EQ(Count(area, "unfocus"), 1);
}

TEST_F(HitAreas, AreaWithoutAClassNeverHovers) {
  // An empty command means no script class. The mouse is still tracked over the rectangle, but the
  // hover state, which goes with the class's events, isn't entered.
  CHitNode& area = AddArea("area", 100, 100, 50, 40, false, kHitRect, CCommandValue());
  stage.MoveMouse(110, 110);
  EXPECT_FALSE(area.IsHovered());
  EXPECT_TRUE(area.IsMouseOver());
}

TEST_F(HitAreas, SuspendingADisabledAreaLeavesTheHoverButDropsItsEvent) {
  CHitNode& area = AddArea("area", 100, 100, 50, 40);
  stage.MoveMouse(110, 110);
  area.OnCommand(CCommandValue("Disable"));
  // Suspending clears the hover in any case, but a disabled area doesn't pass the leaving event
  // on, so the counter stays at 0.
  area.Suspend();
  EXPECT_FALSE(area.IsHovered());
  EXPECT_EQ(Count(area, "unfocus"), 0);
}

TEST_F(HitAreas, SuspendLeavesTheHoverWithItsEventAndResumeTestsAgain) {
  CHitNode& area = AddArea("area", 100, 100, 50, 40);
  stage.MoveMouse(110, 110);
  area.Suspend();
  EXPECT_FALSE(area.IsHovered());
  EXPECT_EQ(Count(area, "unfocus"), 1);
  // Resuming only asks for a test. The mouse hasn't moved since, so it is the next frame that
  // finds it over the area and restores the hover.
  area.Resume();
  EXPECT_TRUE(area.IsHoverTestRequested());
  stage.RunFrame(17);
  EXPECT_TRUE(area.IsHovered());
  // A lock stops the test; unlocking asks for another.
  area.OnCommand(CCommandValue("#Lock"));
  stage.MoveMouse(300, 300);
  EXPECT_TRUE(area.IsHovered());
  // The mouse left while the area was locked, and the old hover lasts until the requested test
  // runs in the following frame.
  area.OnCommand(CCommandValue("#Unlock"));
  stage.RunFrame(17);
  EXPECT_FALSE(area.IsHovered());
}

TEST_F(HitAreas, MovedAreaIsTestedAgainInTheNextFrame) {
  CHitNode& area = AddArea("area", 100, 100, 50, 40);
  stage.MoveMouse(210, 110);
  EXPECT_FALSE(area.IsHovered());
  // The area now covers x from 200 to 249 and so comes under the resting mouse at 210 without any
  // mouse message.
  area.SetPosition(200, 100);
  stage.RunFrame(17);  // the transform pass notices the change
  stage.RunFrame(17);  // the requested test runs in the action update
  EXPECT_TRUE(area.IsHovered());
}

}  // namespace
}  // namespace kvq
