// Sliders on a stage fed by a main window on the headless back end: the value's steps and
// bounds, the head's place, dragging the head, clicking the bar, the wheel, keys through the
// focus navigator and commands, and the change events each path sends.
#include "script/runtime/slider_node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "scene/color_node.h"
#include "tests/support/control_stage.h"

namespace kvq {
namespace {

using test::CControlStage;

// Each handler appends its own name to $log, so one string shows which events came and in what
// order. Changed also records the sender's name, which matters when another node listens;
// ByControl records the value only. The listener in the notify test uses the same class.
const char kSliderScript[] = R"(class Sld {
  string $log = "";
  method OnSlider_Create() { operate $log = $log + "Create;"; }
  method OnSlider_Enable() { operate $log = $log + "Enable;"; }
  method OnSlider_Disable() { operate $log = $log + "Disable;"; }
  method OnSlider_Changed(string $name = "", int $value = 0) { operate $log = $log + "Changed " + $name + " " + String($value) + ";"; }
  method OnSlider_ChangedByControl(string $name = "", int $value = 0) { operate $log = $log + "ByControl " + String($value) + ";"; }
  method OnSlider_HeadFocus() { operate $log = $log + "HeadFocus;"; }
  method OnSlider_HeadUnFocus() { operate $log = $log + "HeadUnFocus;"; }
  method OnSlider_HeadDown() { operate $log = $log + "HeadDown;"; }
  method OnSlider_HeadUp() { operate $log = $log + "HeadUp;"; }
  method OnSlider_BarFocus() { operate $log = $log + "BarFocus;"; }
  method OnSlider_BarUnFocus() { operate $log = $log + "BarUnFocus;"; }
  method OnSlider_BarDown() { operate $log = $log + "BarDown;"; }
  method OnSlider_BarUp() { operate $log = $log + "BarUp;"; }
}
)";

// The slider stands at (100, 100); its bar is 220 x 20, its head 20 x 20 above the bar.
constexpr int kLeft = 100;
constexpr int kTop = 100;

// With these defaults 100 values span 200 pixels: one pixel is half a value, and the head stands
// at twice the value. The bar's 220 pixels are this track plus the head's own width of 20. Tests
// that leave init alone start at 0.
CSliderSettings Settings(int32_t pitch = 10, int32_t length = 200) {
  CSliderSettings settings;
  settings.min = 0;
  settings.max = 100;
  settings.pitch = pitch;
  settings.page = 30;
  settings.length = length;
  return settings;
}

class Sliders : public ::testing::Test {
 protected:
  // The class is loaded first because AddSlider builds its nodes from this path and class name.
  Sliders() { stage.Load({{"sld.txt", kSliderScript}}); }

  // The parts are attached before the slider enters the scene, and one frame of no length runs
  // before the test gets it. The scene owns the node, so the reference must not be used once the
  // root's children have been removed.
  CSliderNode& AddSlider(const CSliderSettings& settings, bool withHead = true) {
    auto slider = std::make_unique<CSliderNode>(kLeft, kTop, 0, CFilePath("sld.txt"), CCommandValue("Sld"), settings,
                                                true, 1);
    AddPart(*slider, "Bar", 220, 0);
    if (withHead) AddPart(*slider, "Head", 20, 1);
    CSliderNode& added = stage.Scene().AddObject("sld", std::move(slider));
    stage.RunFrame(0);
    return added;
  }
  // The head gets z 1 and the bar z 0, so where they overlap the mouse meets the head. That is why
  // tests press at 5 pixels for the head and at 120 or 150 for the bar.
  static void AddPart(CNodeBase& slider, const std::string& name, int width, int z) {
    slider.AddChild(name, std::make_unique<CColorNode>(0, 0, z, width, 20, 0xFF808080u, kBlendNormal));
    slider.FindChildByPath(name)->Start();
    slider.FindChildByPath(name)->Show();
  }
  // Relative to the slider, not to the screen: value 50 gives 100 although the slider itself
  // stands at 100.
  static double HeadX(CSliderNode& slider) { return slider.FindChildByPath("Head")->GetPosition().x; }
  // The log since the last look.
  std::string TakeLog(CSliderNode& slider) {
    // Reading empties the log, so each check sees only what happened since the previous one. Tests
    // call it once after AddSlider to drop the "Create;" entry.
    CVariant& log = slider.GetMemberVariables().Find("log")->GetValue();
    std::string text = log.ToString().GetString();
    log.SetString("");
    return text;
  }
  // A negative value means that no parameter is sent at all, so this helper cannot pass a negative
  // number to a command.
  void Command(CSliderNode& slider, const std::string& name, int value = -1) {
    CCommandValue command(name);
    if (value >= 0) command.AddParam("value", value);
    slider.OnCommand(command);
  }

  CControlStage stage;
};

TEST_F(Sliders, DraggingTheHeadStepsTheValueAndPlacesTheHead) {
  CSliderNode& slider = AddSlider(Settings());
  EXPECT_EQ(slider.GetKind(), kNodeKindSlider);
  EXPECT_EQ(TakeLog(slider), "Create;");
  stage.MoveMouse(kLeft + 5, kTop + 5);
  EXPECT_EQ(TakeLog(slider), "HeadFocus;");
  stage.PressMouse();
  EXPECT_TRUE(slider.IsHeadPressed());
  EXPECT_TRUE(stage.IsMouseCaptured());
  EXPECT_EQ(TakeLog(slider), "HeadDown;") << "a press where the value already is changes nothing";

  // Grabbed 5 pixels into the head: the head's edge follows to x = 105, which is 52.5,
  // truncated to 52 and stepped to 50; the head then stands at 100.
  stage.MoveMouse(kLeft + 110, kTop + 5);
  EXPECT_EQ(slider.GetValue(), 50);
  EXPECT_EQ(HeadX(slider), 100.0);
  EXPECT_EQ(TakeLog(slider), "ByControl 50;Changed sld 50;");
  // The head's edge would be at 107, which is 53.5, truncated to 53 and stepped to 50 again.
  stage.MoveMouse(kLeft + 112, kTop + 8);
  EXPECT_EQ(TakeLog(slider), "") << "a drag that keeps the value sends nothing";
  // Far past the end the value stops at the maximum and the head at 200, the track's length, not
  // at the bar's 220.
  stage.MoveMouse(kLeft + 900, kTop + 5);
  EXPECT_EQ(slider.GetValue(), 100);
  EXPECT_EQ(HeadX(slider), 200.0);

  stage.ReleaseMouse();
  EXPECT_FALSE(slider.IsHeadPressed());
  EXPECT_FALSE(stage.IsMouseCaptured());
  // The first two entries come from the drag above, whose log was not read before the release.
  EXPECT_EQ(TakeLog(slider), "ByControl 100;Changed sld 100;HeadUp;");
}

TEST_F(Sliders, TheBarJumpsToTheClickSnappedAndHeldMovesDragWithoutSnap) {
  CSliderSettings settings = Settings(1);
  // Snapping applies to the press alone: 60 lies between the multiples 50 and 75 and goes to 50.
  // The held move to 122 pixels is 61 and stays 61, because with a pitch of 1 only whole steps
  // count.
  settings.snap = 25;
  CSliderNode& slider = AddSlider(settings);
  TakeLog(slider);
  stage.MoveMouse(kLeft + 120, kTop + 10);  // value position 60
  EXPECT_EQ(TakeLog(slider), "BarFocus;");
  stage.PressMouse();
  EXPECT_TRUE(slider.IsBarPressed());
  EXPECT_EQ(slider.GetValue(), 50);
  EXPECT_EQ(TakeLog(slider), "BarDown;ByControl 50;Changed sld 50;");
  stage.MoveMouse(kLeft + 122, kTop + 10);
  EXPECT_EQ(slider.GetValue(), 61);
  stage.ReleaseMouse();
  EXPECT_EQ(TakeLog(slider), "ByControl 61;Changed sld 61;BarUp;");
}

TEST_F(Sliders, StepsRoundHalvesUpAndClampAndSetHeadTellsNoOne) {
  CSliderNode& slider = AddSlider(Settings());
  TakeLog(slider);
  const struct {
    double value;
    int32_t stored;
    double headX;
  } cases[] = {{45, 50, 100}, {44.9, 40, 80}, {-20, 0, 0}, {130, 100, 200}, {96, 100, 200}};
  for (const auto& c : cases) {
    slider.SetValue(c.value, false);
    EXPECT_EQ(slider.GetValue(), c.stored) << c.value;
    EXPECT_EQ(HeadX(slider), c.headX) << c.value;
  }
  // NaN is turned away before it reaches the value or the head: both keep what the last case, 96,
  // left behind.
  EXPECT_FALSE(slider.SetValue(std::nan(""), true)) << "no number changes nothing";
  EXPECT_EQ(slider.GetValue(), 100);
  EXPECT_EQ(HeadX(slider), 200);
  Command(slider, "SetHead", 130);
  Command(slider, "SetHead", 20);
  EXPECT_EQ(slider.GetValue(), 20);
  Command(slider, "SetHead");  // without a value: 0
  EXPECT_EQ(slider.GetValue(), 0);
  // Covers everything since the log was emptied at the top: the SetValue calls as well as the
  // SetHead commands, which move the value without an event.
  EXPECT_EQ(TakeLog(slider), "");
}

TEST_F(Sliders, CommandsStepByPitchAndPageWhileEnabledAndUnlocked) {
  CSliderNode& slider = AddSlider(Settings());
  TakeLog(slider);
  // Up raises the value and Down lowers it, but the page commands run the other way: PageDown adds
  // the page of 30 and PageUp takes it off. So 0 goes to 10, 20 and 50, then back to 40 and 10.
  Command(slider, "Inc");
  Command(slider, "Up");
  Command(slider, "PageDown");
  EXPECT_EQ(slider.GetValue(), 50);
  Command(slider, "Dec");
  Command(slider, "PageUp");
  EXPECT_EQ(slider.GetValue(), 10);
  Command(slider, "Down");
  Command(slider, "Down");  // already at the minimum
  // Seven commands give six entries, since the last Down finds the value at 0 already and sends
  // nothing.
  EXPECT_EQ(TakeLog(slider), "Changed sld 10;Changed sld 20;Changed sld 50;Changed sld 40;Changed sld 10;Changed sld 0;");

  Command(slider, "Disable");
  EXPECT_FALSE(slider.IsEnabled());
  Command(slider, "Inc");
  // Disabling a disabled slider is no change, so the log holds a single "Disable;".
  Command(slider, "Disable");
  EXPECT_EQ(slider.GetValue(), 0);
  EXPECT_EQ(TakeLog(slider), "Disable;");
  Command(slider, "Enable");
  Command(slider, "#Lock");
  Command(slider, "Inc");
  Command(slider, "Disable");
  EXPECT_TRUE(slider.IsEnabled()) << "a locked slider ignores commands";
  // Unlocking has to get through the lock, unlike Inc and Disable above. The Inc after it then
  // steps from 0 to 10.
  Command(slider, "#Unlock");
  Command(slider, "Inc");
  EXPECT_EQ(TakeLog(slider), "Enable;Changed sld 10;");
}

TEST_F(Sliders, TheWheelOverTheSliderStepsByNotches) {
  for (const bool reverse : {false, true}) {
    CSliderSettings settings = Settings();
    settings.init = 50;
    settings.reverse = reverse;
    CSliderNode& slider = AddSlider(settings);
    stage.MoveMouse(kLeft + 150, kTop + 10);  // over the bar
    TakeLog(slider);
    stage.Wheel(1);  // one notch away from the player
    EXPECT_EQ(slider.GetValue(), reverse ? 60 : 40) << reverse;
    // Two notches in one message make one change of two steps, 40 to 60, so the log shows no stop
    // at 50.
    stage.Wheel(-2);
    EXPECT_EQ(slider.GetValue(), reverse ? 40 : 60) << reverse;
    EXPECT_EQ(TakeLog(slider), reverse ? "Changed sld 60;Changed sld 40;" : "Changed sld 40;Changed sld 60;");
    stage.MoveMouse(kLeft + 150, kTop + 300);  // away from it: the wheel does nothing
    stage.Wheel(1);
    EXPECT_EQ(slider.GetValue(), reverse ? 40 : 60) << reverse;
    // The old slider leaves the tree before the next round adds another under the same name.
    stage.Scene().Root().RemoveAllChildren();
    stage.Scene().Root().FlushRemoved();
  }
}

TEST_F(Sliders, KeysMoveTheFocusedSliderAlongItsDirection) {
  for (const bool vertical : {false, true}) {
    CSliderSettings settings = Settings();
    settings.init = 50;
    settings.vertical = vertical;
    CSliderNode& slider = AddSlider(settings);
    stage.KeyDown(VK_TAB);
    stage.KeyUp(VK_TAB);
    // An assertion, because the key presses below mean nothing unless the slider has the focus.
    ASSERT_EQ(stage.Navigator().GetFocus(), &slider.GetFocusTarget());
    EXPECT_TRUE(slider.IsHeadHovered()) << "keyboard focus is the head's focus";
    const int less = vertical ? VK_UP : VK_LEFT;
    const int more = vertical ? VK_DOWN : VK_RIGHT;
    const int across = vertical ? VK_RIGHT : VK_DOWN;
    const struct {
      int key;
      int32_t value;
    } presses[] = {{more, 60}, {less, 50}, {less, 40}, {VK_NEXT, 70}, {VK_PRIOR, 40}, {across, 40}};
    for (const auto& press : presses) {
      stage.KeyDown(press.key);
      stage.KeyUp(press.key);
      EXPECT_EQ(slider.GetValue(), press.value) << vertical << " key " << press.key;
    }
    // The head moves along the slider's own axis, so the vertical case reads y; value 40 gives 80
    // on either axis.
    EXPECT_EQ(vertical ? slider.FindChildByPath("Head")->GetPosition().y : HeadX(slider), 80.0);
    stage.Scene().Root().RemoveAllChildren();
    stage.Scene().Root().FlushRemoved();
  }
}

TEST_F(Sliders, ReverseSwapsThePageKeys) {
  CSliderSettings settings = Settings();
  settings.init = 50;
  settings.reverse = true;
  CSliderNode& slider = AddSlider(settings);
  stage.KeyDown(VK_TAB);
  // Reversed, Page Down takes the page of 30 off, 50 to 20, where the test above saw it add 30.
  stage.KeyDown(VK_NEXT);
  EXPECT_EQ(slider.GetValue(), 20);
  stage.KeyDown(VK_PRIOR);
  EXPECT_EQ(slider.GetValue(), 50);
}

TEST_F(Sliders, WithoutAHeadOrARangeTheValueIsStoredButNotTold) {
  CSliderNode& headless = AddSlider(Settings(), false);
  TakeLog(headless);
  Command(headless, "Inc");
  // The value moves even without a head to show it; only the change event is missing.
  EXPECT_EQ(headless.GetValue(), 10);
  EXPECT_EQ(TakeLog(headless), "");
  stage.Scene().Root().RemoveAllChildren();
  stage.Scene().Root().FlushRemoved();

  CSliderSettings flat = Settings();
  flat.min = flat.max = 30;
  flat.init = 70;
  CSliderNode& slider = AddSlider(flat);
  // The initial 70 is cut to the only value the range allows.
  EXPECT_EQ(slider.GetValue(), 30);
  EXPECT_EQ(HeadX(slider), 0.0) << "the head never moves";
  TakeLog(slider);
  Command(slider, "Inc");
  stage.MoveMouse(kLeft + 5, kTop + 5);
  stage.PressMouse();
  stage.MoveMouse(kLeft + 150, kTop + 5);
  stage.ReleaseMouse();
  EXPECT_EQ(slider.GetValue(), 30);
  // Pressing and dragging still send the head's own events, but no change event. There is no
  // "HeadUnFocus;" although the mouse was released off the head, as no mouse move followed the
  // release.
  EXPECT_EQ(TakeLog(slider), "HeadFocus;HeadDown;HeadUp;");
}

// A negative pitch steps as the arithmetic gives (37 rounds to the multiple 35; "Inc" goes
// down; the wheel forward goes up); a pitch of 0 would divide by zero and counts as 1.
TEST_F(Sliders, PitchesStepAsTheirSignGivesAndZeroStepsByOne) {
  const struct {
    int32_t pitch;
    int32_t setHead;
    int32_t inc;
    int32_t wheel;
  } cases[] = {{0, 37, 38, 37}, {-5, 35, 30, 35}, {-10, 40, 30, 40}};
  for (const auto& c : cases) {
    // Keeps the mouse off the new slider, so that the first of the two wheel turns below has
    // nothing to act on. Only the second one, over the bar, moves the value.
    stage.MoveMouse(0, 0);
    CSliderNode& slider = AddSlider(Settings(c.pitch));
    Command(slider, "SetHead", 37);
    EXPECT_EQ(slider.GetValue(), c.setHead) << c.pitch;
    Command(slider, "Inc");
    EXPECT_EQ(slider.GetValue(), c.inc) << c.pitch;
    stage.Wheel(1);
    stage.MoveMouse(kLeft + 150, kTop + 10);
    stage.Wheel(1);
    EXPECT_EQ(slider.GetValue(), c.wheel) << c.pitch;
    stage.Scene().Root().RemoveAllChildren();
    stage.Scene().Root().FlushRemoved();
  }
}

// A track of no length would divide by zero: dragging and bar clicks move nothing. A negative
// length runs the other way: the head stands left of the bar's start and a drag to the right
// lowers the value.
TEST_F(Sliders, DragsFollowTheLengthsSignAndATrackOfNoLengthIgnoresThem) {
  const struct {
    int32_t length;
    int32_t dragged;
    const char* log;
  } cases[] = {{0, 40, "HeadFocus;HeadDown;HeadUp;HeadUnFocus;BarFocus;BarDown;BarUp;"},
               {-10, 0, "HeadFocus;HeadDown;ByControl 0;Changed sld 0;HeadUp;HeadUnFocus;BarFocus;BarDown;BarUp;"}};
  for (const auto& c : cases) {
    CSliderSettings settings = Settings(10, c.length);
    settings.init = 40;
    CSliderNode& slider = AddSlider(settings);
    TakeLog(slider);
    stage.MoveMouse(kLeft + 5, kTop + 5);
    stage.PressMouse();
    stage.MoveMouse(kLeft + 150, kTop + 5);
    stage.ReleaseMouse();
    // The first move after the release is what hands the hover from head to bar, giving
    // "HeadUnFocus;BarFocus;" after "HeadUp;".
    stage.MoveMouse(kLeft + 150, kTop + 10);
    stage.PressMouse();
    stage.ReleaseMouse();
    EXPECT_EQ(slider.GetValue(), c.dragged) << c.length;
    EXPECT_EQ(TakeLog(slider), c.log) << c.length;
    Command(slider, "SetHead", 40);
    // 40 percent of the signed length: 0 for no track, -4 for a length of -10.
    EXPECT_EQ(HeadX(slider), c.length * 40 / 100.0) << c.length;
    Command(slider, "Inc");
    EXPECT_EQ(slider.GetValue(), 50) << "commands still step";
    stage.Scene().Root().RemoveAllChildren();
    stage.Scene().Root().FlushRemoved();
    stage.MoveMouse(0, 0);
  }
}

// The navigator's focus moves are the head's focus whatever the mouse hovers: taking the focus
// away from a slider whose bar the mouse is over tells the head it lost it.
TEST_F(Sliders, FocusMovesAlwaysTellTheHead) {
  CSliderNode& slider = AddSlider(Settings());
  TakeLog(slider);
  stage.MoveMouse(kLeft + 150, kTop + 10);
  EXPECT_EQ(TakeLog(slider), "BarFocus;");
  // Hovering the bar was enough to give the slider the navigator's focus, though only the bar was
  // told. The rest of the test depends on this.
  ASSERT_EQ(stage.Navigator().GetFocus(), &slider.GetFocusTarget());
  EXPECT_TRUE(stage.Navigator().FocusByPath(nullptr, "", 0));
  EXPECT_EQ(TakeLog(slider), "HeadUnFocus;");
  EXPECT_FALSE(slider.IsHeadHovered());
  EXPECT_TRUE(stage.Navigator().FocusByPath(nullptr, "sld", 0));
  EXPECT_TRUE(stage.Navigator().FocusByPath(nullptr, "sld", 0));
  EXPECT_EQ(TakeLog(slider), "HeadFocus;HeadFocus;") << "each move tells it, also to the slider that has it";
}

// A lost activation never leaves the mouse captured; only one press is released per message.
TEST_F(Sliders, DeactivationReleasesThePressAndSuspendingDropsItQuietly) {
  CSliderNode& slider = AddSlider(Settings());
  stage.MoveMouse(kLeft + 5, kTop + 5);
  stage.PressMouse();
  TakeLog(slider);
  PostMessage(stage.Window().GetHandle(), WM_ACTIVATE, WA_INACTIVE, 0);
  // The message is only queued by PostMessage, so it has to be pumped before the checks.
  stage.Pump();
  EXPECT_FALSE(slider.IsHeadPressed());
  EXPECT_FALSE(stage.IsMouseCaptured());
  EXPECT_EQ(TakeLog(slider), "HeadUp;");

  PostMessage(stage.Window().GetHandle(), WM_ACTIVATE, WA_ACTIVE, 0);
  stage.MoveMouse(kLeft + 150, kTop + 10);
  stage.PressMouse();
  ASSERT_TRUE(slider.IsBarPressed());
  // Drops what the press on the bar sent, so the empty log below speaks for Suspend alone: it lets
  // go of the bar and the capture without a "BarUp;", unlike the deactivation above with its
  // "HeadUp;".
  TakeLog(slider);
  slider.Suspend();
  EXPECT_FALSE(slider.IsBarPressed());
  EXPECT_FALSE(stage.IsMouseCaptured());
  EXPECT_EQ(TakeLog(slider), "");
}

TEST_F(Sliders, ChangesGoToTheNotifyPathAndStoppingReleasesTheCapture) {
  stage.Scene().AddObject(
      "listener", std::make_unique<CObjectNode>(0, 0, 0, CFilePath("sld.txt"), CCommandValue("Sld")));
  CSliderSettings settings = Settings();
  // The path starts at the slider: up to the parent, then down to the node beside it.
  settings.notify = "../listener";
  CSliderNode& slider = AddSlider(settings);
  auto& listener = dynamic_cast<CClassNode&>(*stage.Scene().Root().FindChildByPath("listener"));
  Command(slider, "Inc");
  // The listener's handler gets the slider's name, not its own.
  EXPECT_EQ(listener.GetMemberVariables().Find("log")->GetValue().ToString().GetString(), "Changed sld 10;");

  stage.MoveMouse(kLeft + 120, kTop + 10);
  stage.PressMouse();
  EXPECT_TRUE(stage.IsMouseCaptured());
  // The button is still held here, so the capture ends through Stop and not through a release.
  slider.Stop();
  EXPECT_FALSE(stage.IsMouseCaptured());
}

}  // namespace
}  // namespace kvq
