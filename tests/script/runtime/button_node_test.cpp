// Buttons on a stage fed by a main window on the headless back end: every state and its
// event, the mouse, the keys through the focus navigator, commands, auto-repeat on the manual
// clock, the handler with its tag, and the extended button's pictures, click and command.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/blend_mode.h"
#include "scene/color_node.h"
#include "script/runtime/button_node.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/control_stage.h"
#include "tests/support/manual_clock.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/silent_sound_channels.h"
#include "tests/support/temp_game_folder.h"
#include "tools/kvqpack/pack_writer.h"

namespace kvq {
namespace {

using test::CControlStage;

// Every event counts in a member of its name; the game's screens' names count in the same.
const char kButtonScript[] = R"(class Btn {
  int $create = 0; int $focus = 0; int $unfocus = 0; int $down = 0; int $up = 0; int $press = 0;
  int $enable = 0; int $disable = 0; int $lock = 0; int $unlockpress = 0; int $destroy = 0; int $other = 0;
  method OnButton_Create() { operate $create = $create + 1; }
  method OnButton_Destroy() { operate $destroy = $destroy + 1; }
  method OnButton_Focus() { operate $focus = $focus + 1; }
  method OnButton_UnFocus() { operate $unfocus = $unfocus + 1; }
  method OnButton_Down() { operate $down = $down + 1; }
  method OnButton_Up() { operate $up = $up + 1; }
  method OnButton_Press() { operate $press = $press + 1; }
  method OnButton_Enable() { operate $enable = $enable + 1; }
  method OnButton_Disable() { operate $disable = $disable + 1; }
  method OnButton_PressLock() { operate $lock = $lock + 1; }
  method OnButton_PressRelease() { operate $unlockpress = $unlockpress + 1; }
  method OnHover() { operate $focus = $focus + 1; }
  method OnOutside() { operate $unfocus = $unfocus + 1; }
  method OnDown() { operate $down = $down + 1; }
  method OnUp() { operate $up = $up + 1; }
  method OnEnable() { operate $enable = $enable + 1; }
  method OnDisable() { operate $disable = $disable + 1; }
  method Other() { operate $other = $other + 1; }
}
)";

// The handler's calls in order, with the clock at each repeat.
struct CHandlerLog : public CButtonHandler {
  void OnCreate(intptr_t) override { calls.push_back("create"); }
  void OnDestroy(intptr_t) override { calls.push_back("destroy"); }
  // The tag is written into the entry, while the other calls drop theirs. A test can therefore
  // tell whose tag was given back, as with "release 7" for a fixture button and "release 9" for
  // one with its own tag.
  void ReleaseTag(intptr_t tag) override { calls.push_back("release " + std::to_string(tag)); }
  void OnEnable(intptr_t) override { calls.push_back("enable"); }
  void OnDisable(intptr_t) override { calls.push_back("disable"); }
  void OnFocus(intptr_t) override { calls.push_back("focus"); }
  void OnUnFocus(intptr_t) override { calls.push_back("unfocus"); }
  void OnDown(intptr_t) override { calls.push_back("down"); }
  void OnUp(intptr_t) override { calls.push_back("up"); }
  // A press here is an auto-repeat of a held button. The first push is logged as "down", and a
  // plain push and release leaves no "press" entry.
  void OnPress(intptr_t) override {
    calls.push_back("press");
    // The time is read inside the call, so repeats fired in one frame carry the same value. It
    // comes from the fixture's manual clock and includes kStart, so a test subtracts the time of
    // its own press.
    pressTimes.push_back(GetMilliseconds());
  }
  void OnPressLock(intptr_t) override { calls.push_back("presslock"); }
  void OnPressRelease(intptr_t) override { calls.push_back("pressrelease"); }
  std::vector<std::string> calls;
  // Holds one entry for each "press" in calls. AddButton clears calls but not this list, so a test
  // that adds several buttons has to clear it itself.
  std::vector<uint32_t> pressTimes;
};

// The tag test compares with the literal text "release 7", so a change here has to be made there
// too.
constexpr intptr_t kTag = 7;
// The clock does not begin at 0. RunUntil and the repeat test work with differences from this
// value or from the time of the press.
constexpr uint32_t kStart = 10000;

class Buttons : public ::testing::Test {
 protected:
  // The script is loaded before any test adds a button, because AddButton builds its nodes on
  // class Btn of btn.txt.
  Buttons() { stage.Load({{"btn.txt", kButtonScript}}); }

  // A button whose face is an 80 x 30 colour at (x, y), created and logged from here on.
  CButtonNode& AddButton(const std::string& name, double x, double y, int delay = 0, int interval = 0,
                         const std::string& groups = "") {
    auto button =
        std::make_unique<CButtonNode>(x, y, 0, CFilePath("btn.txt"), CCommandValue("Btn"), true, 1, delay, interval);
    button->SetGroup(groups);
    // The handler is set before the node enters the scene, so it is already in place when the
    // button starts and raises its create event.
    button->SetHandler(&log, kTag);
    CButtonNode& added = stage.Scene().AddObject(name, std::move(button));
    AddFace(added);
    // Drops the "create" entry logged while the button was added, so that a test's expected list
    // begins with its own first action. The script's $create member keeps its count of 1.
    log.calls.clear();
    return added;
  }
  static void AddFace(CNodeBase& node) {
    node.AddChild("face", std::make_unique<CColorNode>(0, 0, 0, 80, 30, 0xFF808080u, kBlendNormal));
    // The face joins a button that is already in the scene, so it is started and shown by hand.
    // The tests aim the mouse at it: with the button at (100, 100) it covers 100 to 180 across and
    // 100 to 130 down.
    node.FindChildByPath("face")->Start();
    node.FindChildByPath("face")->Show();
  }
  // Reads a counter of the script object, with the name given without its $. The result of Find is
  // used unchecked, so the name has to be one that class Btn declares.
  static int Count(CButtonNode& button, const std::string& name) {
    return button.GetMemberVariables().Find(name)->GetValue().GetInt();
  }
  // Frames of 17 ms on the manual clock until the time since the start reaches ms.
  void RunUntil(uint32_t ms) {
    // The target is measured from kStart, not from the call, and the loop stops before a frame
    // that would pass it. From the start, RunUntil(850) makes 50 frames and ends at 850, while
    // RunUntil(1200) makes 70 and ends at 1190.
    while (clock.Now() - kStart + 17 <= ms) {
      clock.Advance(17);
      stage.RunFrame(17);
    }
  }
  // Gives the stage a frame but leaves the manual clock where it is. That is enough for a
  // requested hover test; a test about repeats advances the clock itself first.
  void Frame() { stage.RunFrame(17); }

  // Declared before the stage, so it exists when the stage is built and is destroyed after it.
  CManualClock clock{kStart};
  // The handler outlives the buttons, which call it while the stage clears them.
  CHandlerLog log;
  CControlStage stage;
};

TEST_F(Buttons, StartRaisesCreateAndHoverFocusesUntilTheMouseLeaves) {
  CButtonNode& button = AddButton("btn", 100, 100);
  EXPECT_EQ(button.GetKind(), kNodeKindButton);
  EXPECT_EQ(Count(button, "create"), 1);
  EXPECT_TRUE(button.IsEnabled());
  stage.MoveMouse(110, 110);
  EXPECT_TRUE(button.IsFocused());
  stage.MoveMouse(120, 110);  // still over: no second event
  stage.MoveMouse(300, 300);
  EXPECT_FALSE(button.IsFocused());
  EXPECT_EQ(log.calls, (std::vector<std::string>{"focus", "unfocus"}));
  EXPECT_EQ(Count(button, "focus"), 1);
  EXPECT_EQ(Count(button, "unfocus"), 1);
}

TEST_F(Buttons, PressDragOutsideAndReleaseStillRaisesUpAndGivesBackTheCapture) {
  CButtonNode& button = AddButton("btn", 100, 100);
  stage.MoveMouse(110, 110);
  stage.PressMouse();
  EXPECT_TRUE(button.IsPressed());
  EXPECT_TRUE(stage.Window().IsMouseCaptured());
  // The point is far outside the face. The button keeps its focus and its press because it holds
  // the mouse capture.
  stage.MoveMouse(400, 400);
  EXPECT_TRUE(button.IsFocused()) << "no hover test while the capture is held";
  stage.ReleaseMouse();
  EXPECT_FALSE(button.IsPressed());
  EXPECT_FALSE(stage.Window().IsMouseCaptured());
  // The release does not test the hover itself but asks for a test, and the next frame carries it
  // out. That is why "unfocus" comes after "up" in the log.
  EXPECT_TRUE(button.IsHoverTestRequested());
  Frame();
  EXPECT_FALSE(button.IsFocused()) << "the requested hover test finds the mouse outside";
  EXPECT_EQ(log.calls, (std::vector<std::string>{"focus", "down", "up", "unfocus"}));
  EXPECT_EQ(Count(button, "down"), 1);
  EXPECT_EQ(Count(button, "up"), 1);
}

TEST_F(Buttons, ClickOutsideTheButtonDoesNotPressIt) {
  CButtonNode& button = AddButton("btn", 100, 100);
  // Ten pixels left of and above the button's corner, so the press hits nothing.
  stage.MoveMouse(90, 90);
  stage.PressMouse();
  EXPECT_FALSE(button.IsPressed());
  // Now the mouse is over the button, so the place is right and the mouse button alone decides the
  // second case.
  stage.MoveMouse(110, 110);
  stage.PressMouse(WM_RBUTTONDOWN);
  EXPECT_FALSE(button.IsPressed()) << "the stage takes only the left button";
}

TEST_F(Buttons, DisabledButtonIgnoresHoverKeysAndPushUntilEnabled) {
  CButtonNode& button = AddButton("btn", 100, 100);
  button.OnCommand(CCommandValue("Disable"));
  EXPECT_FALSE(button.IsEnabled());
  EXPECT_EQ(Count(button, "disable"), 1);
  // The mouse comes to rest over the disabled button and stays there. Enabling it later therefore
  // has something to find, once a hover test is allowed to run.
  stage.MoveMouse(110, 110);
  button.OnCommand(CCommandValue("ButtonPush"));
  // Tab shows that the keyboard cannot focus a disabled button either. It also makes a key the
  // latest input, which holds back the hover test requested by Enable further down.
  stage.KeyDown(VK_TAB);
  stage.KeyUp(VK_TAB);
  button.OnCommand(CCommandValue("Other"));
  EXPECT_FALSE(button.IsFocused());
  EXPECT_EQ(Count(button, "down"), 0);
  EXPECT_EQ(Count(button, "other"), 0) << "methods start only while enabled";
  button.OnCommand(CCommandValue("Enable"));
  EXPECT_EQ(Count(button, "enable"), 1);
  EXPECT_TRUE(button.IsHoverTestRequested());
  Frame();
  EXPECT_FALSE(button.IsFocused()) << "the last input was a key: the requested test waits";
  // A real mouse movement makes the mouse the latest input again, and the button takes the focus
  // at once, without another frame.
  stage.MoveMouse(112, 110);
  EXPECT_TRUE(button.IsFocused());
  button.OnCommand(CCommandValue("Other"));
  EXPECT_EQ(Count(button, "other"), 1);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"disable", "enable", "focus"}));
}

TEST_F(Buttons, DisablingAPressedButtonReleasesWithoutUp) {
  CButtonNode& button = AddButton("btn", 100, 100);
  stage.MoveMouse(110, 110);
  stage.PressMouse();
  button.OnCommand(CCommandValue("Disable"));
  EXPECT_FALSE(button.IsPressed());
  EXPECT_FALSE(button.IsFocused());
  EXPECT_FALSE(stage.Window().IsMouseCaptured());
  // Neither "up" nor "unfocus" is logged, although the press and the focus are both gone. A
  // handler has to treat "disable" as the end of both.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"focus", "down", "disable"}));
}

TEST_F(Buttons, AutoRepeatFollowsDelayAndInterval) {
  struct Case {
    int delay, interval;
    uint32_t hold;
    // The number of entries is also the number of repeats expected within the hold.
    std::vector<uint32_t> windows;  // the earliest time of each repeat
  };
  // Every 10 ms from 310 on, up to the last frame at 1190: 89 repeats, several in each 17 ms frame.
  std::vector<uint32_t> fast;
  for (uint32_t at = 310; at <= 1190; at += 10) fast.push_back(at);
  // The first repeat comes at delay plus interval, not at the delay: 500 and 100 give 600, then
  // one every 100 ms. With an interval of 0 there is a single repeat, once the 300 ms have been
  // passed, and with a delay of 0 there is none at all.
  const Case cases[] = {
      {500, 100, 850, {600, 700, 800}},
      {300, 0, 1000, {301}},
      {0, 100, 1000, {}},
      {300, 10, 1200, fast},
  };
  for (const Case& c : cases) {
    CButtonNode& button = AddButton("btn", 100, 100, c.delay, c.interval);
    // The list still holds the times of the previous case, since AddButton clears just the calls.
    log.pressTimes.clear();
    const uint32_t pressed = clock.Now();
    button.OnCommand(CCommandValue("ButtonDown"));
    // RunUntil counts from kStart and the clock runs on from case to case, so the hold is added to
    // the time already gone by. The second case, for example, begins at 850.
    const uint32_t begin = clock.Now() - kStart;
    RunUntil(begin + c.hold);
    ASSERT_EQ(log.pressTimes.size(), c.windows.size()) << c.delay << "/" << c.interval;
    for (size_t i = 0; i < c.windows.size(); ++i) {
      const uint32_t at = log.pressTimes[i] - pressed;
      EXPECT_GE(at, c.windows[i]);
      // Frames are 17 ms apart, so a repeat is noticed less than 17 ms after it falls due. In the
      // first case the one due at 600 is fired by the frame at 612, and the one due at 700 by the
      // frame at 714.
      EXPECT_LT(at, c.windows[i] + 17) << "at the first frame after its time";
    }
    EXPECT_EQ(Count(button, "press"), int(c.windows.size()));
    button.OnCommand(CCommandValue("ButtonUp"));
    stage.Scene().Root().RemoveByPath("btn");
    // The button is removed and flushed at once, so the next case can add a new one under the same
    // name with its counters at 0.
    stage.Scene().Root().FlushRemoved();
  }
}

TEST_F(Buttons, AStalledFrameFiresEveryRepeatItMissed) {
  CButtonNode& button = AddButton("btn", 100, 100, 500, 100);
  button.OnCommand(CCommandValue("ButtonDown"));
  clock.Advance(2000);
  // The frame is told of 17 ms while the clock has moved by 2000. The 15 repeats show that they
  // are counted from the clock, not from the frame's length: 600, 700 and so on up to 2000.
  Frame();
  EXPECT_EQ(log.pressTimes.size(), 15u) << "the repeats due at 600 to 2000 ms";
  EXPECT_EQ(Count(button, "press"), 15);
  clock.Advance(17);
  Frame();
  // At 2017 ms nothing new is due, so the catching up has not shifted the schedule. The next
  // repeat belongs to 2100 and is fired by the frame at 2117.
  EXPECT_EQ(log.pressTimes.size(), 15u);
  clock.Advance(100);
  Frame();
  EXPECT_EQ(log.pressTimes.size(), 16u);
  EXPECT_EQ(button.GetRepeatCount(), 16);
}

TEST_F(Buttons, GameScreensUseTheOlderNamesAndAcceptAHitPathThatMerelyBeginsWithTheButtons) {
  for (const int version : {100, 500}) {
    // Set before the button is added, so that the button is created and used under the same
    // version.
    stage.scriptVersion = version;
    CButtonNode& button = AddButton("btn", 100, 100);
    auto sibling = std::make_unique<CColorNode>(300, 300, 0, 50, 50, 0xFFFFFFFFu, kBlendNormal);
    stage.Scene().AddObject("btnX", std::move(sibling));
    // This point lies on btnX and well away from the button. At version 100 the hit path "btnX"
    // counts as the button's because it begins with "btn"; at version 500 it does not.
    stage.MoveMouse(310, 310);
    EXPECT_EQ(button.IsFocused(), version == 100) << version;
    stage.MoveMouse(110, 110);
    EXPECT_TRUE(button.IsFocused());
    // A push is a down and an up in one command, so each counter goes to 1.
    button.OnCommand(CCommandValue("ButtonPush"));
    button.OnCommand(CCommandValue("Disable"));
    button.OnCommand(CCommandValue("Enable"));
    // Both scripts count their version's names in the same members.
    EXPECT_EQ(Count(button, "down"), 1) << version;
    EXPECT_EQ(Count(button, "up"), 1) << version;
    EXPECT_EQ(Count(button, "disable"), 1) << version;
    EXPECT_EQ(Count(button, "enable"), 1) << version;
    // The path takes a list parted by commas, so both nodes go in one call.
    stage.Scene().Root().RemoveByPath("btn,btnX");
    stage.Scene().Root().FlushRemoved();
    // Takes the mouse off the place of the next button, so that the second round starts with
    // nothing under it.
    stage.MoveMouse(0, 0);
  }
}

TEST_F(Buttons, WheelPressesOnlyWhereTheStageAcceptsIt) {
  CButtonNode& button = AddButton("btn", 100, 100);
  stage.MoveMouse(110, 110);
  stage.Wheel(1);
  EXPECT_FALSE(button.IsPressed());
  stage.wheelPresses = true;
  // The first turn was by 1 and this one is by -2: either direction presses, and it is the stage's
  // setting that decides.
  stage.Wheel(-2);
  EXPECT_TRUE(button.IsPressed()) << "the wheel presses at the cursor";
  // A press begun by the wheel leaves the button down. The release ends it, so the last check
  // starts from a button that is up.
  stage.ReleaseMouse();
  stage.MoveMouse(300, 300);
  stage.Wheel(1);
  EXPECT_FALSE(button.IsPressed());
}

TEST_F(Buttons, KeysFocusPressAndReleaseThroughTheNavigator) {
  CButtonNode& button = AddButton("btn", 100, 100);
  // Tab comes first because Enter presses the control that has the navigator's focus, and nothing
  // has it at the start.
  stage.KeyDown(VK_TAB);
  stage.KeyUp(VK_TAB);
  EXPECT_TRUE(button.IsFocused());
  stage.KeyDown(VK_RETURN);
  EXPECT_TRUE(button.IsPressed());
  stage.KeyDown(VK_RETURN);  // the repeat of a held key presses nothing more
  stage.KeyUp(VK_RETURN);
  EXPECT_FALSE(button.IsPressed());
  EXPECT_EQ(log.calls, (std::vector<std::string>{"focus", "down", "up"}));
}

TEST_F(Buttons, ArrowKeysFollowTheKeyTargetsAndAMissingTargetLeavesTheFocus) {
  CButtonNode& a = AddButton("a", 100, 100);
  CButtonNode& b = AddButton("b", 300, 100);
  CButtonNode& c = AddButton("c", 100, 300);
  // The second name answers the right arrow and the fourth the down arrow; the third, used for c
  // below, answers the up arrow. An empty name leaves that direction to the navigator.
  a.SetKeyTargets("", "b", "", "nothing");
  // The names are tried in order, and "*" stands for the navigator's own search, so a missing
  // control does not end the move as it does for a's "nothing".
  c.SetKeyTargets("", "", "missing,*", "");
  stage.KeyDown(VK_TAB);
  stage.KeyUp(VK_TAB);
  ASSERT_TRUE(a.IsFocused());
  stage.KeyDown(VK_DOWN);
  stage.KeyUp(VK_DOWN);
  EXPECT_TRUE(a.IsFocused()) << "a target that names no control leaves the focus where it is";
  EXPECT_EQ(stage.Navigator().GetFocus(), &a.GetFocusTarget());
  stage.KeyDown(VK_RIGHT);
  stage.KeyUp(VK_RIGHT);
  EXPECT_FALSE(a.IsFocused());
  EXPECT_TRUE(b.IsFocused());
  // Without a key target the navigator's own geometry decides.
  stage.KeyDown(VK_LEFT);
  stage.KeyUp(VK_LEFT);
  EXPECT_TRUE(a.IsFocused());
  stage.KeyDown(VK_DOWN);  // "nothing" again
  stage.KeyUp(VK_DOWN);
  // The test places the focus on c by hand, telling first the navigator and then the button
  // through its focus target. The up arrow is then answered by c's key targets.
  stage.Navigator().SetFocus(&c.GetFocusTarget());
  c.GetFocusTarget().OnFocus();
  stage.KeyDown(VK_UP);
  stage.KeyUp(VK_UP);
  EXPECT_TRUE(a.IsFocused()) << "\"missing\" passes to \"*\", the nearest upward";
}

TEST_F(Buttons, PressLockHoldsTheButtonDownUntilReleased) {
  CButtonNode& button = AddButton("btn", 100, 100);
  stage.KeyDown(VK_TAB);
  stage.KeyUp(VK_TAB);
  stage.KeyDown(VK_SPACE);
  // The lock arrives while Space still holds the button down. It ends the press and the focus
  // without "up" or "unfocus", so the log goes straight from "down" to "presslock".
  button.OnCommand(CCommandValue("ButtonPressLock"));
  EXPECT_TRUE(button.IsPressLocked());
  EXPECT_FALSE(button.IsPressed());
  EXPECT_FALSE(button.IsFocused());
  EXPECT_FALSE(stage.Window().IsMouseCaptured());
  EXPECT_FALSE(button.GetFocusTarget().CanFocus());
  // Neither the late release of the key nor the push command has any effect while the lock holds;
  // no entry for them appears between "presslock" and "pressrelease".
  stage.KeyUp(VK_SPACE);
  button.OnCommand(CCommandValue("ButtonPush"));
  button.OnCommand(CCommandValue("ButtonPressRelease"));
  EXPECT_FALSE(button.IsPressLocked());
  // The lock took away the button's own focus state but not its place in the navigator. The
  // release restores the state from there and raises a second "focus".
  EXPECT_TRUE(button.IsFocused()) << "the navigator's focus stayed on it";
  EXPECT_EQ(log.calls, (std::vector<std::string>{"focus", "down", "presslock", "pressrelease", "focus"}));
  EXPECT_EQ(Count(button, "lock"), 1);
  EXPECT_EQ(Count(button, "unlockpress"), 1);
}

TEST_F(Buttons, ActivationReleasesAPressAndSuspendReleasesSilently) {
  CButtonNode& button = AddButton("btn", 100, 100);
  stage.MoveMouse(110, 110);
  stage.PressMouse();
  // A first parameter of 0 says that the application is losing activation, and 1 below that it is
  // active again. The loss ends the press and gives back the capture, though the mouse button was
  // not released.
  SendMessage(stage.Window().GetHandle(), WM_ACTIVATEAPP, 0, 0);
  EXPECT_FALSE(button.IsPressed());
  EXPECT_FALSE(stage.Window().IsMouseCaptured());
  SendMessage(stage.Window().GetHandle(), WM_ACTIVATEAPP, 1, 0);
  button.OnCommand(CCommandValue("ButtonDown"));
  // Cleared after the new press, so that anything left in the log at the end would have come from
  // Suspend.
  log.calls.clear();
  button.Suspend();
  EXPECT_FALSE(button.IsPressed());
  EXPECT_FALSE(stage.Window().IsMouseCaptured());
  EXPECT_TRUE(log.calls.empty());
}

TEST_F(Buttons, LockedButtonIgnoresCommandsAndUnlockingAsksForAHoverTest) {
  CButtonNode& button = AddButton("btn", 100, 100);
  stage.MoveMouse(110, 110);
  // The lock freezes the button as it is: it keeps the focus it has, and neither the unfocus nor
  // the push command changes it.
  button.OnCommand(CCommandValue("#Lock"));
  button.OnCommand(CCommandValue("ButtonUnFocus"));
  button.OnCommand(CCommandValue("ButtonPush"));
  EXPECT_TRUE(button.IsFocused());
  EXPECT_EQ(Count(button, "down"), 0);
  button.OnCommand(CCommandValue("ButtonUnFocus"));
  button.OnCommand(CCommandValue("#Unlock"));
  // The same command works now that the lock is gone. The mouse has not left the button, so the
  // hover test in the next frame gives the focus back.
  button.OnCommand(CCommandValue("ButtonUnFocus"));
  EXPECT_FALSE(button.IsFocused());
  EXPECT_TRUE(button.IsHoverTestRequested());
  Frame();
  EXPECT_TRUE(button.IsFocused());
}

TEST_F(Buttons, GroupOfTheButtonDecidesWhetherItHovers) {
  // The button belongs to group G and no control group has been set yet, so the mouse over it has
  // no effect.
  CButtonNode& button = AddButton("btn", 100, 100, 0, 0, "G");
  stage.MoveMouse(110, 110);
  EXPECT_FALSE(button.IsFocused());
  stage.Groups().SetControlGroup("G");
  // Making the group active asks for a hover test, so the button is focused in the next frame
  // without the mouse having to move.
  EXPECT_TRUE(button.IsHoverTestRequested());
  Frame();
  EXPECT_TRUE(button.IsFocused());
  stage.Groups().PushControlGroup("Other");
  stage.MoveMouse(300, 300);
  EXPECT_TRUE(button.IsFocused()) << "a button of an inactive group takes no hover test";
}

TEST_F(Buttons, TheTagIsReleasedOnceWhenTheButtonIsFinalizedOrDeleted) {
  CButtonNode& button = AddButton("btn", 100, 100);
  // Finalize gives the tag back, and the removal below must not do so again. No "destroy" is
  // logged, as that event belongs to Stop.
  button.Finalize();
  stage.Scene().Root().RemoveByPath("btn");
  stage.Scene().Root().FlushRemoved();
  EXPECT_EQ(log.calls, (std::vector<std::string>{"release 7"}));
  log.calls.clear();
  {
    // This button is neither added to a scene nor started, so leaving the block runs just its
    // destructor, and that alone has to release the tag.
    CButtonNode never(0, 0, 0, CFilePath(), CCommandValue(), true, 1, 0, 0);
    never.SetHandler(&log, 9);
  }
  EXPECT_EQ(log.calls, (std::vector<std::string>{"release 9"}));
}

TEST_F(Buttons, StopRaisesDestroyAndPreselectingFocusesWithoutAnEvent) {
  CButtonNode& a = AddButton("a", 100, 100);
  CButtonNode& b = AddButton("b", 300, 100);
  // Sets the button's state and the navigator's focus together but calls no handler, which the
  // empty log below confirms.
  b.SetFocus();
  EXPECT_TRUE(b.IsFocused());
  EXPECT_EQ(stage.Navigator().GetFocus(), &b.GetFocusTarget());
  EXPECT_TRUE(log.calls.empty());
  stage.KeyDown(VK_TAB);
  stage.KeyUp(VK_TAB);
  EXPECT_TRUE(a.IsFocused()) << "Tab wraps from the preselected last button";
  a.Stop();
  // The first two entries come from Tab, which takes the focus from b and gives it to a. Stop then
  // logs "destroy" alone, although a was focused.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"unfocus", "focus", "destroy"}));
}

// Pictures in an archive for the extended button, the click sound's channels, the command.
class ExtendedButtons : public Buttons {
 protected:
  ExtendedButtons() {
    const auto bmp = [](uint32_t color) { return test::WriteBmp(test::BmpFromRows(40, 24, 0, {{color, color}})); };
    // The four pictures differ just in their grey value. The archive is written here, before a
    // test adds its first extended button.
    m_folder.WriteFile("btn.dat", BuildPackArchive(kPackFormatV5, "btn.dat",
                                                   {{"n.bmp", bmp(0x404040)},
                                                    {"h.bmp", bmp(0x808080)},
                                                    {"d.bmp", bmp(0xC0C0C0)},
                                                    {"i.bmp", bmp(0x202020)}}));
    stage.soundChannels = &sound;
  }
  // Unlike AddButton, this sets no handler, so log records nothing for an extended button. Its
  // tests look at the pictures, the clicks and the script's counters instead.
  CButtonExNode& AddExButton(const CButtonExLook& look) {
    auto button = std::make_unique<CButtonExNode>(100, 100, 0, CFilePath("btn.txt"), CCommandValue("Btn"), true, 1, 0,
                                                  0, look);
    CButtonExNode& added = stage.Scene().AddObject("ex", std::move(button));
    AddFace(added);
    return added;
  }
  static CButtonExLook Look() {
    CButtonExLook look;
    // The part before the backslash matches the name of the archive written above, and the rest is
    // the entry in it.
    look.normal = CFilePath("btn\\n.bmp");
    look.focus = CFilePath("btn\\h.bmp");
    look.down = CFilePath("btn\\d.bmp");
    look.invalid = CFilePath("btn\\i.bmp");
    look.sound = CFilePath("se\\click.ogg");
    return look;
  }
  // The child has to exist, since the result of the search is used unchecked. A button whose look
  // names no pictures does not have these children.
  double Alpha(CNodeBase& button, const std::string& child) { return button.FindChildByPath(child)->GetAlpha(); }

  CTempGameFolder m_folder;
  CRecordedMessageBoxes m_boxes;
  test::CSilentSoundChannels sound;
};

TEST_F(ExtendedButtons, PicturesFadeByState) {
  CButtonExNode& button = AddExButton(Look());
  EXPECT_EQ(button.GetKind(), kNodeKindButtonEx);
  // At rest the normal picture alone is visible; the other three are present but fully
  // transparent.
  EXPECT_EQ(Alpha(button, "Normal"), 1.0);
  EXPECT_EQ(Alpha(button, "Highlight"), 0.0);
  EXPECT_EQ(Alpha(button, "Down"), 0.0);
  EXPECT_EQ(Alpha(button, "Invalid"), 0.0);
  stage.MoveMouse(110, 110);
  // Clock and frame move by the same amount in each step of this test. The highlight rises evenly,
  // so 50 of its 100 ms give exactly 0.5.
  clock.Advance(50);
  stage.RunFrame(50);
  EXPECT_EQ(Alpha(button, "Highlight"), 0.5);
  clock.Advance(50);
  stage.RunFrame(50);
  EXPECT_EQ(Alpha(button, "Highlight"), 1.0) << "fades in within 100 ms";

  button.OnCommand(CCommandValue("ButtonDown"));
  EXPECT_EQ(Alpha(button, "Down"), 1.0) << "at once";
  EXPECT_EQ(Alpha(button, "Highlight"), 1.0) << "the focused look stays";
  EXPECT_EQ(sound.clicks, (std::vector<std::string>{"se\\click.ogg"}));
  clock.Advance(250);
  stage.RunFrame(250);
  // The flash lasts 500 ms and fades as 1 - t^4, slowly at first. At 250 ms t is 0.5, which leaves
  // 1 - 0.0625 = 0.9375. No release has been sent, so the picture fades while the button is still
  // held.
  EXPECT_NEAR(Alpha(button, "Down"), 1.0 - 0.0625, 0.02) << "t^4 at half the time";
  clock.Advance(250);
  stage.RunFrame(250);
  EXPECT_EQ(Alpha(button, "Down"), 0.0);

  button.OnCommand(CCommandValue("Disable"));
  clock.Advance(200);
  stage.RunFrame(200);
  EXPECT_EQ(Alpha(button, "Invalid"), 1.0);
  // Disabling takes the highlight away as the invalid picture comes in, and both are finished
  // after 200 ms.
  EXPECT_EQ(Alpha(button, "Highlight"), 0.0);
  button.OnCommand(CCommandValue("Enable"));
  clock.Advance(200);
  stage.RunFrame(200);
  EXPECT_EQ(Alpha(button, "Invalid"), 0.0);
  EXPECT_TRUE(m_boxes.GetBoxes().empty());
}

TEST_F(ExtendedButtons, PressCommandGoesToTheTargetOrTheStage) {
  CButtonExLook look;
  look.order = CCommandValue("Other");
  // The target is a path in the scene. Both buttons are of class Btn and so both have the method,
  // but it is btn2's counter that is read below, which shows where the order went.
  look.target = "btn2";
  CButtonNode& other = AddButton("btn2", 300, 300);
  CButtonExNode& button = AddExButton(look);
  button.OnCommand(CCommandValue("ButtonPush"));
  EXPECT_EQ(Count(other, "other"), 1);
  EXPECT_TRUE(sound.clicks.empty()) << "no sound path, no click";
  EXPECT_EQ(button.GetChildCount(), 1u) << "no pictures named, only the face";
}

}  // namespace
}  // namespace kvq
