// The play screen's input on the virtual clock: every input of the default key map in the play
// state with the auto mode off and on, the differences during a choice and while the text is
// hidden, clicks on the menu bar, the wheel's notches, the arrow keys and a game-speed notice.
#include "game/screens/play_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/scenario/script_stage_node.h"
#include "game/state/game_config.h"
#include "game/state/game_records.h"
#include "game/state/key_map.h"
#include "game/state/play_data.h"
#include "platform/win_types.h"
#include "tests/support/game_screen_fixture.h"

namespace kvq {
namespace {

// The menu bar's three buttons at the bottom; each sends its event when it is let go.
const char kInputMenu[] =
    "class SkipButton {\n  method OnUp { System(\"Skip\"); }\n}\n"
    "class ClipButton {\n  method OnUp { System(\"Clip\"); }\n}\n"
    "class SystemButton {\n  method OnUp { System(\"Menu\"); }\n}\n"
    "page Main {\n"
    "  CreateNode(\"Menu\", 0, 0, 0);\n"
    "  CreateColor(\"Menu/Bar\", 0, 0, 580, 800, 20, blue);\n"
    "  CreateButton(\"Menu/Skip\", 0, 600, 580, \"SkipButton\");\n"
    "  CreateButton(\"Menu/Clip\", 0, 650, 580, \"ClipButton\");\n"
    "  CreateButton(\"Menu/System\", 0, 700, 580, \"SystemButton\");\n"
    "}\n";

// A play screen that keeps the events it gets instead of acting on them.
class CEventLogScreen : public CPlayScreen {
 public:
  using CPlayScreen::CPlayScreen;
  // Takes the event's name and stops there, so the base class's handling is not run. A state
  // change seen in these tests therefore comes from the input itself and not from an event being
  // carried out.
  void OnCommand(const CCommandValue& event) override { events.push_back(event.GetName()); }
  std::vector<std::string> events;
};

// One window message to send. The name only labels a failed check, and there is no position field
// because Send supplies the same one for each input.
struct CInput {
  const char* name;
  UINT message;
  WPARAM wParam;
};

// A wheel message carries its signed turn in the high word of wParam. Going through uint16_t keeps
// the sign bits of a negative turn out of the bits above that word: -240 becomes 0xFF10 and then
// 0xFF100000.
WPARAM Wheel(int delta) { return static_cast<WPARAM>(static_cast<uint16_t>(static_cast<int16_t>(delta))) << 16; }

// Every slot of the default key map, in slot order.
const CInput kDefaultInputs[] = {
    {"left button", WM_LBUTTONDOWN, MK_LBUTTON}, {"middle button", WM_MBUTTONDOWN, 0},
    {"right button", WM_RBUTTONDOWN, 0},         {"wheel away", WM_MOUSEWHEEL, Wheel(120)},
    {"wheel toward", WM_MOUSEWHEEL, Wheel(-240)}, {"Enter", WM_ENGINE_KEYDOWN, VK_RETURN},
    {"Space", WM_ENGINE_KEYDOWN, VK_SPACE},      {"Ctrl", WM_ENGINE_KEYDOWN, VK_CONTROL},
    {"Shift", WM_ENGINE_KEYDOWN, VK_SHIFT},      {"Page Up", WM_ENGINE_KEYDOWN, VK_PRIOR},
    {"Page Down", WM_ENGINE_KEYDOWN, VK_NEXT},   {"Home", WM_ENGINE_KEYDOWN, VK_HOME},
    {"End", WM_ENGINE_KEYDOWN, VK_END},          {"Insert", WM_ENGINE_KEYDOWN, VK_INSERT},
    {"Delete", WM_ENGINE_KEYDOWN, VK_DELETE},    {"Back", WM_ENGINE_KEYDOWN, VK_BACK},
    {"Escape", WM_ENGINE_KEYDOWN, VK_ESCAPE},    {"Apps", WM_ENGINE_KEYDOWN, VK_APPS},
    {"F1", WM_ENGINE_KEYDOWN, VK_F1},            {"F2", WM_ENGINE_KEYDOWN, VK_F1 + 1},
    {"F3", WM_ENGINE_KEYDOWN, VK_F1 + 2},        {"F4", WM_ENGINE_KEYDOWN, VK_F1 + 3},
    {"F5", WM_ENGINE_KEYDOWN, VK_F1 + 4},        {"F6", WM_ENGINE_KEYDOWN, VK_F1 + 5},
    {"F7", WM_ENGINE_KEYDOWN, VK_F1 + 6},        {"F8", WM_ENGINE_KEYDOWN, VK_F1 + 7},
    {"F9", WM_ENGINE_KEYDOWN, VK_F1 + 8},        {"F10", WM_ENGINE_KEYDOWN, VK_F1 + 9},
    {"F11", WM_ENGINE_KEYDOWN, VK_F1 + 10},      {"F12", WM_ENGINE_KEYDOWN, VK_F1 + 11},
};

// Copies the current settings, changes one field and applies the copy, so the other settings keep
// their values.
void AllowShortSkips() {
  GameConfigData data;
  GameConfig().CopyTo(data);
  data.IsValidShortSkip = true;
  GameConfig().Apply(data);
}

class PlayScreenInputTest : public test::GameScreenFixture {
 protected:
  void SetUp() override {
    WriteArchive("mn", {{"Menu.txt", kInputMenu}});
    // The long wait outlasts the frames these tests run, so the story neither ends nor stops for a
    // key. A click here finds no pending wait to answer.
    WriteArchive("sc", {{"s.txt", "page Main { wait 100000; }\n"}});
    // This screen stays at the bottom of the stack, so a play screen can be popped and another
    // pushed within one test.
    m_stack.Start(std::make_unique<CGameScreen>(CFilePath()));
    // A story with a checkpoint, so that the quick-save button is open.
    CheckpointPlayData().SetLabel("a");
  }
  // The stack owns the screen. The plain pointer is taken before the move and is good until the
  // screen is popped.
  CEventLogScreen& Begin() {
    auto screen = std::make_unique<CEventLogScreen>(CFilePath("sc/s.txt"));
    m_play = screen.get();
    m_stack.Push(std::move(screen));
    // Puts the pointer above the menu bar, which starts at y 580, at the same point that Send
    // uses.
    m_stack.OnMessage(nullptr, WM_MOUSEMOVE, 0, MAKELPARAM(400, 300));
    return *m_play;
  }
  // What the input did: the events the screen got, and "state N" when the state changed.
  std::string Send(const CInput& input) {
    // Only the states before and after are compared, so a change there and back within one message
    // would not show.
    const int before = m_play->GetState();
    m_play->events.clear();
    m_stack.OnMessage(nullptr, input.message, input.wParam, MAKELPARAM(400, 300));
    std::string what;
    // Events are joined by spaces in order of arrival, with the state last: two events and a
    // change would read "A B state 102". An empty result means no event and no change.
    for (const std::string& event : m_play->events) what += (what.empty() ? "" : " ") + event;
    if (m_play->GetState() != before) what += (what.empty() ? "state " : " state ") + std::to_string(m_play->GetState());
    return what;
  }

  CEventLogScreen* m_play = nullptr;
};

TEST_F(PlayScreenInputTest, EveryInputOfTheDefaultKeyMapInThePlayState) {
  // Without and with the auto mode; with it, whatever has no row of its own ends it.
  const char* const expected[][2] = {
      {"", "Cancel"},           {"", "Cancel"},           {"HideAll", "Cancel"},  {"Menu", "Menu"},
      {"state 102", "Cancel"},  {"", "Cancel"},           {"", "Cancel"},         {"Skip", "Skip"},
      {"HideAll", "Cancel"},    {"", "Cancel"},           {"", "Cancel"},         {"Menu", "Menu"},
      {"Menu", "Menu"},         {"HideText", "Cancel"},   {"HideAll", "Cancel"},  {"", "Cancel"},
      {"Menu", "Menu"},         {"Menu", "Menu"},         {"Load", "Load"},       {"Save", "Save"},
      {"QuickLoad", "QuickLoad"}, {"Clip", "Clip"},       {"Restart", "Restart"}, {"Before", "Before"},
      {"Return", "Return"},     {"Title", "Title"},       {"EndGame", "EndGame"}, {"", "Cancel"},
      {"", "Cancel"},           {"", "Cancel"},
  };
  // Row i belongs to input i. This catches a missing row but not two rows in the wrong order.
  static_assert(std::size(expected) == std::size(kDefaultInputs));
  for (const bool autoMode : {false, true}) {
    for (size_t i = 0; i < std::size(kDefaultInputs); ++i) {
      // Set before Begin because a new play screen takes over the auto mode it finds, and set
      // again for each input so that no input depends on the one before.
      SetPlayAutoMode(autoMode, 1.0f);
      CEventLogScreen& play = Begin();
      ASSERT_EQ(play.GetState(), kPlayStatePlay);
      // The second index picks the column. The wheel toward the player, input 4, must give "state
      // 102" without the auto mode and "Cancel" with it.
      EXPECT_EQ(Send(kDefaultInputs[i]), expected[i][autoMode ? 1 : 0])
          << kDefaultInputs[i].name << (autoMode ? " in auto mode" : "");
      // Leaves m_play pointing at a closed screen until the next Begin sets it again.
      m_stack.Pop("");
    }
  }
}

TEST_F(PlayScreenInputTest, NextStartsAShortSkipOnlyWhenTheSettingsAllowIt) {
  AllowShortSkips();
  Begin();
  // The same click gives an empty result in the table above, where the setting was left alone. The
  // wheel toward the player reaches state 102 there even so.
  EXPECT_EQ(Send(kDefaultInputs[0]), "state 102");
}

TEST_F(PlayScreenInputTest, DuringAChoiceNextHideTextAndShortSkipDoNothingAndArrowsAreNotNext) {
  AllowShortSkips();
  CEventLogScreen& play = Begin();
  // The state is set directly, as the scenario offers no choice. With short skips allowed, the
  // empty results below come from this state and not from the setting.
  play.ChangeState(kPlayStateChoice);
  EXPECT_EQ(Send(kDefaultInputs[0]), "") << "no short skip";
  EXPECT_EQ(Send({"Insert", WM_ENGINE_KEYDOWN, VK_INSERT}), "") << "the text is not hidden during a choice";
  EXPECT_EQ(Send(kDefaultInputs[4]), "") << "the short-skip function does nothing";
  EXPECT_EQ(Send({"Shift", WM_ENGINE_KEYDOWN, VK_SHIFT}), "HideAll");
  EXPECT_EQ(Send({"Down", WM_ENGINE_KEYDOWN, VK_DOWN}), "");
  EXPECT_EQ(Send({"F5", WM_ENGINE_KEYDOWN, VK_F1 + 4}), "Restart");
}

TEST_F(PlayScreenInputTest, ArrowKeysAdvanceWhateverTheKeyMapSays) {
  AllowShortSkips();
  Begin();
  for (const int key : {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(Send({"arrow", WM_ENGINE_KEYDOWN, static_cast<WPARAM>(key)}), "state 102");
    // Send reports nothing but a change, so each arrow has to start from the play state again.
    m_play->ChangeState(kPlayStatePlay);
  }
}

TEST_F(PlayScreenInputTest, WhileTheTextIsHiddenHidingAgainHidesEverythingAndAnyOtherFunctionCancels) {
  CEventLogScreen& play = Begin();
  // The screen only logs its events, so it stays in this state through the five inputs that
  // follow.
  play.ChangeState(kPlayStateHideText);
  EXPECT_EQ(Send({"Insert", WM_ENGINE_KEYDOWN, VK_INSERT}), "HideAll");
  EXPECT_EQ(Send({"Delete", WM_ENGINE_KEYDOWN, VK_DELETE}), "HideAll");
  EXPECT_EQ(Send({"Page Up", WM_ENGINE_KEYDOWN, VK_PRIOR}), "Cancel") << "even the function that does nothing";
  EXPECT_EQ(Send(kDefaultInputs[0]), "Cancel");
  EXPECT_EQ(Send({"A", WM_ENGINE_KEYDOWN, 'A'}), "") << "an unmapped key";
  play.ChangeState(kPlayStateHideAll);
  // With everything hidden already, the key that asked for more hiding above now cancels.
  EXPECT_EQ(Send({"Insert", WM_ENGINE_KEYDOWN, VK_INSERT}), "Cancel");
  EXPECT_EQ(Send({"wheel away", WM_MOUSEWHEEL, Wheel(120)}), "Cancel");
}

TEST_F(PlayScreenInputTest, AClickOnTheMenuBarStaysWithItAndAWheelTurnBelowOneNotchIsNoTurn) {
  CEventLogScreen& play = Begin();
  Frames(60, 17);  // the menu has faded in
  // By default a click here gives an empty result, so one held by the bar would look like one that
  // passed through. With this function a click that gets through sends HideAll.
  KeyMap()[CKeyMap::kSlotLeftButton] = 11;
  m_stack.OnMessage(nullptr, WM_MOUSEMOVE, 0, MAKELPARAM(100, 590));
  // Drops whatever the move may have sent, so the next check sees the button press alone.
  play.events.clear();
  m_stack.OnMessage(nullptr, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 590));
  EXPECT_TRUE(play.events.empty());
  EXPECT_EQ(Send(kDefaultInputs[0]), "HideAll") << "a click beside the bar";
  // A notch is 120, so a turn of 119 falls one short, and so does -119 the other way.
  EXPECT_EQ(Send({"wheel", WM_MOUSEWHEEL, Wheel(119)}), "");
  EXPECT_EQ(Send({"wheel", WM_MOUSEWHEEL, Wheel(-119)}), "");
}

TEST_F(PlayScreenInputTest, AGameSpeedNoticeTakesEffectAtOnce) {
  CEventLogScreen& play = Begin();
  GameConfigData data;
  GameConfig().CopyTo(data);
  data.GameSpeed = 3.0f;
  GameConfig().Apply(data);
  // The notice carries no speed, since its last argument is 0, so the screen has to read the 3.0
  // from the settings applied before it. The result 1 says that the screen took the message.
  EXPECT_EQ(m_stack.OnMessage(nullptr, WM_ENGINE_CONFIG_CHANGED, 1, 0), 1);
  EXPECT_DOUBLE_EQ(play.GetGameStage()->GetTempo(), 3.0);
  EXPECT_EQ(m_stack.OnMessage(nullptr, WM_ENGINE_CONFIG_CHANGED, 2, 0), 0) << "another setting";
}

}  // namespace
}  // namespace kvq
