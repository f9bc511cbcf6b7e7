// 3D controls on a stage fed by a main window on the headless back end: the arrow keys move
// the focus by where each control's origin lands on the screen, held buttons send every
// repeat a stalled frame missed, and the 2D control instructions leave them alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "scene3d/button3d.h"
#include "scene3d/control3d.h"
#include "scene3d/focus_control3d.h"
#include "scene3d/node3d_factory.h"
#include "script/runtime/key_focus_instruction.h"
#include "tests/support/control_stage.h"
#include "tests/support/manual_clock.h"

namespace kvq {
namespace {

using test::CControlStage;

// The 2D button's names for the game's screens count in "older".
const char kCounterClass[] = R"(class Btn {
  int $press = 0; int $config = 0; int $focus = 0; int $unfocus = 0; int $down = 0; int $up = 0;
  int $disable = 0; int $enable = 0; int $older = 0;
  method OnButton_Press() { operate $press = $press + 1; }
  method OnButton_Focus() { operate $focus = $focus + 1; }
  method OnButton_UnFocus() { operate $unfocus = $unfocus + 1; }
  method OnButton_Down() { operate $down = $down + 1; }
  method OnButton_Up() { operate $up = $up + 1; }
  method OnButton_Disable() { operate $disable = $disable + 1; }
  method OnButton_Enable() { operate $enable = $enable + 1; }
  method OnHover() { operate $older = $older + 1; }
  method OnOutside() { operate $older = $older + 1; }
  method OnDown() { operate $older = $older + 1; }
  method OnUp() { operate $older = $older + 1; }
  method OnDisable() { operate $older = $older + 1; }
  method OnEnable() { operate $older = $older + 1; }
  method OnConfig_Changed() { operate $config = $config + 1; }
}
)";

constexpr uint32_t kStart = 10000;

class Controls3D : public ::testing::Test {
 protected:
  Controls3D() { RegisterNode3DMaker(); }

  // A perspective stage "s" of 160 x 120 holding what the body makes; one frame drawn.
  void Build(const std::string& body) {
    stage.Load({{"main.txt", std::string(kCounterClass) +
                                 "motion Main() { Create3DStage(name=\"s\", w=160, h=120); " + body + " }"}});
    stage.Start();
    stage.RunFrame(0);
  }
  CButton3D& Button(const std::string& name) {
    CNodeBase* node = stage.Scene().Root().FindChildByPath("s/" + name);
    EXPECT_NE(node, nullptr) << name;
    return *dynamic_cast<CButton3D*>(node);
  }
  static int Count(CButton3D& button, const std::string& name) {
    return button.GetMemberVariables().Find(name)->GetValue().GetInt();
  }
  void Key(int virtualKey) {
    stage.KeyDown(virtualKey);
    stage.KeyUp(virtualKey);
  }

  CManualClock clock{kStart};
  CControlStage stage;
};

// A plus of buttons around "c" with "ur" at the upper right, shown at z 300, where one unit is
// one pixel and y points up the screen. Every node's 2D position is (0, 0), so only the
// projection tells them apart.
const char kPlus[] =
    "Create3DButton(name=\"s/c\", class=@Btn(), z=300.0);"
    "Create3DButton(name=\"s/r\", class=@Btn(), x=40.0, z=300.0);"
    "Create3DButton(name=\"s/l\", class=@Btn(), x=-40.0, z=300.0);"
    "Create3DButton(name=\"s/u\", class=@Btn(), y=30.0, z=300.0);"
    "Create3DButton(name=\"s/d\", class=@Btn(), y=-30.0, z=300.0);"
    "Create3DButton(name=\"s/ur\", class=@Btn(), x=40.0, y=30.0, z=300.0);"
    "Enter(to=\"s,s/c,s/r,s/l,s/u,s/d,s/ur\", time=0);";

TEST_F(Controls3D, ArrowKeysMoveTheFocusByTheProjectedOrigins) {
  Build(kPlus);
  struct Case {
    const char* from;
    int key;
    const char* to;
  };
  const Case cases[] = {
      {"c", VK_RIGHT, "r"},  {"c", VK_LEFT, "l"},  {"c", VK_UP, "u"},   {"c", VK_DOWN, "d"},
      {"r", VK_LEFT, "c"},   {"l", VK_RIGHT, "c"}, {"u", VK_DOWN, "c"}, {"d", VK_UP, "c"},
      {"u", VK_RIGHT, "ur"}, {"ur", VK_DOWN, "r"}, {"ur", VK_LEFT, "u"}, {"l", VK_LEFT, "l"},
  };
  for (const Case& c : cases) {
    CButton3D& from = Button(c.from);
    from.OnCommand(CCommandValue("ButtonFocus"));
    ASSERT_TRUE(from.IsFocused()) << c.from;
    Key(c.key);
    CButton3D& to = Button(c.to);
    EXPECT_EQ(stage.Navigator().GetFocus(), &to.GetFocusTarget()) << c.from << " key " << c.key;
    EXPECT_TRUE(to.IsFocused()) << c.from << " key " << c.key << " to " << c.to;
  }
}

TEST_F(Controls3D, AButtonMovedInTheSceneIsFoundWhereTheLastFrameDrewIt) {
  Build(kPlus);
  Button("u").SetPosition3D(CVector3(0, -60, 300));
  stage.RunFrame(0);
  Button("c").OnCommand(CCommandValue("ButtonFocus"));
  Key(VK_UP);
  EXPECT_TRUE(Button("ur").IsFocused()) << "nothing is straight above any more";
  Button("c").OnCommand(CCommandValue("ButtonFocus"));
  Key(VK_DOWN);
  EXPECT_TRUE(Button("d").IsFocused()) << "the nearer of the two below";
}

TEST_F(Controls3D, AStalledFrameSendsEveryRepeatItMissedAtOnce) {
  Build("Create3DButton(name=\"s/b\", class=@Btn());");
  CButton3D& button = Button("b");
  button.OnCommand(CCommandValue("ButtonDown"));
  ASSERT_TRUE(button.IsPressed());
  struct Step {
    uint32_t advance;
    int presses;  // sent since the press, after a frame at the new time
  };
  // With a delay of 500 and an interval of 100 the first repeat is due 600 ms after the press.
  const Step steps[] = {{599, 0}, {1, 1}, {99, 1}, {1, 2}, {1100, 13}, {17, 13}, {83, 14}};
  uint32_t held = 0;
  for (const Step& step : steps) {
    clock.Advance(step.advance);
    held += step.advance;
    stage.RunFrame(step.advance);
    EXPECT_EQ(Count(button, "press"), step.presses) << "held " << held;
    EXPECT_EQ(button.GetRepeatCount(), step.presses) << "held " << held;
  }
  button.OnCommand(CCommandValue("ButtonUp"));
  clock.Advance(1000);
  stage.RunFrame(1000);
  EXPECT_EQ(Count(button, "press"), 14) << "a released button repeats nothing";
}

// A button "b" whose look is a square about the stage's centre (x 69 to 91 on the screen), and a
// square "bb" to its right (x 104 to 115) whose path merely begins with the button's.
const char kButtonAndNeighbour[] =
    "Create3DButton(name=\"s/b\", class=@Btn(), z=300.0);"
    "Create3DColor(name=\"s/b/look\", w=120.0, h=120.0, hit=\"Normal\");"
    "Create3DColor(name=\"s/bb\", x=150.0, z=300.0, w=60.0, h=60.0, hit=\"Normal\");"
    "Enter(to=\"s,s/b,s/b/look,s/bb\", time=0);";

TEST_F(Controls3D, AWheelStepOverTheButtonIsAWholeClick) {
  Build(kButtonAndNeighbour);
  CButton3D& button = Button("b");
  stage.MoveMouse(80, 60);
  ASSERT_TRUE(button.IsFocused());
  stage.Wheel(1);
  EXPECT_EQ(Count(button, "down"), 0) << "the stage takes only the left button";
  stage.wheelPresses = true;
  for (const int notches : {1, -2}) {
    stage.Wheel(notches);
    EXPECT_FALSE(button.IsPressed()) << notches;
    EXPECT_FALSE(stage.IsMouseCaptured()) << notches;
  }
  EXPECT_EQ(Count(button, "down"), 2);
  EXPECT_EQ(Count(button, "up"), 2);
  stage.MoveMouse(110, 60);
  stage.Wheel(1);
  EXPECT_EQ(Count(button, "down"), 2) << "not over the button";
}

// The game's screens (script version 100) give the 2D button older event names and take a hit
// path that merely begins with its path; the 3D button keeps its own names and rule there.
TEST_F(Controls3D, TheGameScreensGetTheButtonsOwnEventNamesAndHitRule) {
  stage.scriptVersion = 100;
  Build(kButtonAndNeighbour);
  CButton3D& button = Button("b");
  ASSERT_EQ(button.GetScriptVersion(), 100);
  stage.MoveMouse(110, 60);
  EXPECT_FALSE(button.IsFocused()) << "\"s/bb\" is not below \"s/b\"";
  stage.MoveMouse(80, 60);
  EXPECT_TRUE(button.IsFocused());
  stage.MoveMouse(110, 60);
  EXPECT_FALSE(button.IsFocused());
  button.OnCommand(CCommandValue("ButtonPush"));
  button.OnCommand(CCommandValue("Disable"));
  button.OnCommand(CCommandValue("Enable"));
  for (const char* name : {"focus", "unfocus", "down", "up", "disable", "enable"}) {
    EXPECT_EQ(Count(button, name), 1) << name;
  }
  EXPECT_EQ(Count(button, "older"), 0);
}

TEST_F(Controls3D, TheControlInstructionsOf2DControlsLeaveThemAlone) {
  Build("Create3DButton(name=\"s/b\", class=@Btn());");
  CButton3D& button = Button("b");
  EXPECT_FALSE(button.IsControl());
  button.AttachAction(CKeyFocusInstruction(false, 9, "", "elsewhere", "", ""));
  EXPECT_TRUE(button.IsKeyFocusable());
  EXPECT_EQ(button.GetFocusOrder(), 0);
  EXPECT_TRUE(button.GetKeyTarget(CControlNode::kKeyRight).empty());
}

TEST_F(Controls3D, ControlAndFocusControlKindsJoinTheirStage) {
  Build("Enter(to=\"s\", time=0);");
  CNodeBase& s = *stage.Scene().Root().FindChildByPath("s");
  s.AddChild("control", std::make_unique<CControl3D>(CFilePath("main.txt"), CCommandValue("Btn")));
  s.AddChild("focus", std::make_unique<CFocusControl3D>(CFilePath("main.txt"), CCommandValue("Btn"), true, 3));
  auto& control = dynamic_cast<CControl3D&>(*s.FindChildByPath("control"));
  auto& focus = dynamic_cast<CFocusControl3D&>(*s.FindChildByPath("focus"));
  control.Start();
  focus.Start();
  focus.Show();
  focus.SetPosition3D(CVector3(20, 0, 300));
  stage.RunFrame(0);
  EXPECT_EQ(control.GetKind(), kNodeKindObject3D);
  EXPECT_EQ(focus.GetKind(), kNodeKindFocusControl3D);
  EXPECT_FALSE(control.IsControl());
  EXPECT_FALSE(focus.IsControl());
  EXPECT_TRUE(control.IsListening());
  EXPECT_TRUE(focus.IsRegistered());
  ASSERT_EQ(stage.Navigator().GetTargets().size(), 1u);
  EXPECT_EQ(stage.Navigator().GetTargets()[0], &focus.GetFocusTarget());
  const CDoublePoint at = focus.GetFocusTarget().GetGlobalPosition();
  const CSceneNode3D& object = *focus.GetSceneObject();
  EXPECT_DOUBLE_EQ(at.x, object.m_projectedOrigin.x);
  EXPECT_DOUBLE_EQ(at.y, object.m_projectedOrigin.y);
  EXPECT_NE(at.x, 0.0);
  // A changed setting reaches the control's class.
  stage.Post(0x8001);
  EXPECT_EQ(control.GetMemberVariables().Find("config")->GetValue().GetInt(), 1);
  focus.Stop();
  EXPECT_TRUE(stage.Navigator().GetTargets().empty());
  control.Stop();
  EXPECT_FALSE(control.IsListening());
}

}  // namespace
}  // namespace kvq
