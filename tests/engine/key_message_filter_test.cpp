/*
 * Checks at two levels how raw window key messages become the engine's press, repeat and release.
 * The table test sends messages through a listener list holding the filter and a recorder, and
 * compares the answer to each input, the messages recorded and the final held state. The second
 * test runs a whole application on a manual clock: its screen's frame callback injects input, and
 * the screen logs what arrives and in which frame.
 */
#include "engine/key_message_filter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/engine_system.h"
#include "engine/screen.h"
#include "engine/system_config.h"
#include "foundation/application.h"
#include "foundation/error_box.h"
#include "platform/window.h"
#include "tests/support/headless_window.h"
#include "tests/support/manual_clock.h"

namespace kvq {
namespace {

struct Seen {
  UINT message;
  WPARAM key;
  bool operator==(const Seen& other) const { return message == other.message && key == other.key; }
};

// Lets the test framework print readable lists when the recorded and expected messages differ. The
// stream goes back to decimal before the key is written.
std::ostream& operator<<(std::ostream& out, const Seen& seen) {
  return out << std::hex << "0x" << seen.message << "(" << std::dec << seen.key << ")";
}

// A listener after the filter: records the engine's key messages and answers them with a set result.
class CKeyRecorder : public CMessageListener {
 public:
  int OnMessage(HWND, UINT message, WPARAM wParam, LPARAM) override {
    if (message >= WM_ENGINE_KEYDOWN && message <= WM_ENGINE_KEYUP) {
      seen.push_back({message, wParam});
      return answer;
    }
    if (message == WM_KEYDOWN || message == WM_KEYUP) rawKeys = true;
    return 0;
  }
  std::vector<Seen> seen;
  int answer = 0;
  bool rawKeys = false;
};

// A window procedure is a plain function with no room for a context, so it finds the list through
// this pointer and uses it without a null test. It must be set before the window is created and
// cleared only after the window is destroyed, because both steps can send messages.
CMessageListenerList* g_listeners = nullptr;

LRESULT FilterProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return g_listeners->Dispatch(window, message, wParam, lParam);
}

struct Input {
  UINT message;
  WPARAM wParam;
  int result;  // the filter's answer
};

struct SequenceCase {
  const char* name;
  int answer;  // of the listener behind the filter
  std::vector<Input> inputs;
  std::vector<Seen> expected;
  bool heldAfter;
};

// The virtual-key code of a letter is its upper-case ASCII code, so the character can be used
// directly.
constexpr WPARAM kA = 'A';
constexpr WPARAM kB = 'B';
constexpr WPARAM kF10 = VK_F10;
constexpr WPARAM kAlt = VK_MENU;
constexpr WPARAM kTab = VK_TAB;

// The rows show that the filter keeps one held state and not one for each key. With A held,
// pressing B gives a repeat for B, and releasing B ends the hold; the later release of A then
// sends nothing, and the next A is a new press.
TEST(KeyMessageFilter, KeySequencesBecomeTheEnginesPressRepeatAndRelease) {
  // The answers follow a rule too: WM_KEYDOWN and WM_KEYUP give 1 even when nothing is sent on,
  // while F10 going down gives the listener's own answer and its release gives 0. A nonzero high
  // word in WM_ACTIVATE means minimised, so that row ends the hold although the low word says
  // active.
  const SequenceCase cases[] = {
      {"hold and release A",
       0,
       {{WM_KEYDOWN, kA, 1}, {WM_KEYDOWN, kA, 1}, {WM_KEYDOWN, kA, 1}, {WM_KEYUP, kA, 1}},
       {{WM_ENGINE_KEYDOWN, kA}, {WM_ENGINE_KEYREPEAT, kA}, {WM_ENGINE_KEYREPEAT, kA}, {WM_ENGINE_KEYUP, kA}},
       false},
      {"B pressed while A is held",
       0,
       {{WM_KEYDOWN, kA, 1}, {WM_KEYDOWN, kB, 1}, {WM_KEYUP, kB, 1}, {WM_KEYUP, kA, 1}, {WM_KEYDOWN, kA, 1}},
       {{WM_ENGINE_KEYDOWN, kA}, {WM_ENGINE_KEYREPEAT, kB}, {WM_ENGINE_KEYUP, kB}, {WM_ENGINE_KEYDOWN, kA}},
       true},
      {"a release with nothing held",
       0,
       {{WM_KEYUP, kA, 1}, {WM_SYSKEYUP, kA, 0}},
       {},
       false},
      {"Alt+Tab away while A is held",
       0,
       {{WM_KEYDOWN, kA, 1}, {WM_SYSKEYDOWN, kAlt, 0}, {WM_SYSKEYDOWN, kTab, 0}, {WM_ACTIVATE, WA_INACTIVE, 0},
        {WM_ACTIVATE, WA_INACTIVE, 0}},
       {{WM_ENGINE_KEYDOWN, kA}, {WM_ENGINE_KEYUP, kA}},
       false},
      {"minimised while A is held",
       0,
       {{WM_KEYDOWN, kA, 1}, {WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 1), 0}},
       {{WM_ENGINE_KEYDOWN, kA}, {WM_ENGINE_KEYUP, kA}},
       false},
      {"another program becomes active while A is held",
       0,
       {{WM_KEYDOWN, kA, 1}, {WM_ACTIVATE, WA_ACTIVE, 0}, {WM_ACTIVATEAPP, 1, 0}, {WM_ACTIVATEAPP, 0, 0}},
       {{WM_ENGINE_KEYDOWN, kA}, {WM_ENGINE_KEYUP, kA}},
       false},
      {"F10 nobody handles",
       0,
       {{WM_SYSKEYDOWN, kF10, 0}, {WM_SYSKEYDOWN, kF10, 0}, {WM_SYSKEYUP, kF10, 0}},
       {{WM_ENGINE_KEYDOWN, kF10}, {WM_ENGINE_KEYREPEAT, kF10}, {WM_ENGINE_KEYUP, kF10}},
       false},
      {"F10 a listener handles",
       1,
       {{WM_SYSKEYDOWN, kF10, 1}, {WM_SYSKEYDOWN, kF10, 1}, {WM_SYSKEYUP, kF10, 0}},
       {{WM_ENGINE_KEYDOWN, kF10}, {WM_ENGINE_KEYREPEAT, kF10}, {WM_ENGINE_KEYUP, kF10}},
       false},
      {"a system key up ends the held key",
       0,
       {{WM_KEYDOWN, kA, 1}, {WM_SYSKEYUP, kAlt, 0}, {WM_KEYUP, kA, 1}},
       {{WM_ENGINE_KEYDOWN, kA}, {WM_ENGINE_KEYUP, kAlt}},
       false},
  };
  CHeadlessWindowScope scope;
  for (const SequenceCase& c : cases) {
    CMessageListenerList listeners;
    CKeyMessageFilter filter;
    CKeyRecorder recorder;
    recorder.answer = c.answer;
    filter.AttachMessageListener(listeners);
    listeners.Add(&recorder, 0);
    g_listeners = &listeners;
    const HWND window = CreateMainWindow(CWindowCreateInfo{"TEST", "Title", WS_CAPTION, nullptr, FilterProcedure});
    ASSERT_NE(window, nullptr);
    for (size_t i = 0; i < c.inputs.size(); ++i) {
      const Input& input = c.inputs[i];
      // SendMessage returns only after the procedure has answered, so the recorder is up to date
      // at once. lParam is 0 throughout, so the repeats expected here come from the filter's held
      // state and not from the previous-state bit.
      EXPECT_EQ(SendMessage(window, input.message, input.wParam, 0), input.result) << c.name << " input " << i;
    }
    EXPECT_EQ(recorder.seen, c.expected) << c.name;
    EXPECT_FALSE(recorder.rawKeys) << c.name << ": raw key messages end at the filter";
    EXPECT_EQ(filter.IsHeld(), c.heldAfter) << c.name;
    DestroyWindow(window);
    g_listeners = nullptr;
  }
}

// A screen that notes the engine's key messages with the frame they came in.
class CKeyScreen : public CScreen {
 public:
  explicit CKeyScreen(std::vector<std::string>& log) : CScreen(CFilePath(""), "Main"), m_log(log) {}
  int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message >= WM_ENGINE_KEYDOWN && message <= WM_ENGINE_KEYUP) {
      // An entry is frame, kind and key: 2:0:90 is a press of Z in frame 2, with kind 1 for a
      // repeat and 2 for a release.
      m_log.push_back(std::to_string(m_frame) + ":" + std::to_string(message - WM_ENGINE_KEYDOWN) + ":" +
                      std::to_string(wParam));
    }
    if (message == WM_KEYDOWN) m_log.push_back("raw");
    return CScreen::OnMessage(window, message, wParam, lParam);
  }
  // The frame number rises before the callback runs, so input injected in frame 2 and delivered
  // before the next update is logged under 2.
  void Update(uint32_t ms) override {
    CScreen::Update(ms);
    ++m_frame;
    if (onFrame) onFrame(m_frame);
  }
  std::function<void(int)> onFrame;

 private:
  std::vector<std::string>& m_log;
  int m_frame = 0;
};

class CKeyEngine : public CEngineSystem {
 public:
  CKeyEngine(CManualClock& clock, std::vector<std::string>& log, std::function<void(int)> onFrame)
      : m_clock(clock), m_log(log), m_onFrame(std::move(onFrame)) {}

 protected:
  // Moves the manual clock on by 16 ms in place of waiting, so the run does not depend on real
  // time.
  void PaceFrame() override { m_clock.Advance(16); }
  void StartFirstScreen() override {
    auto screen = std::make_unique<CKeyScreen>(m_log);
    screen->onFrame = m_onFrame;
    GetScreenStack().Start(std::move(screen));
  }

 private:
  CManualClock& m_clock;
  std::vector<std::string>& m_log;
  std::function<void(int)> m_onFrame;
};

class CKeyApplication : public CApplication {
 public:
  CKeyApplication(CManualClock& clock, std::function<void(int)> onFrame) : m_clock(clock), m_onFrame(std::move(onFrame)) {}
  // Kept in the application because the engine, a local of MainLoop, is gone before the test
  // compares the entries.
  std::vector<std::string> log;

 protected:
  void MainLoop() override {
    CKeyEngine engine(m_clock, log, m_onFrame);
    engine.Run();
  }

 private:
  CManualClock& m_clock;
  std::function<void(int)> m_onFrame;
};

TEST(KeyMessageFilter, ScreensGetTheEngineKeysFrameByFrameOnTheManualClock) {
  ResetErrorBoxFlags();
  SystemConfigValues values = GetSystemConfig().GetValues();
  SetSystemConfigDefaults(values);
  values.IsUseSound = false;
  values.IsAutoPause = false;  // the frames go on after the window loses the keyboard
  GetSystemConfig().SetValues(values);
  CHeadlessWindowScope window;
  CManualClock clock{5000};
  // The key goes down at frame 2, repeats at frames 4 and 5 and comes up at frame 7; the window
  // loses the keyboard with a second key held at frame 10.
  CKeyApplication application(clock, [&](int frame) {
    CHeadlessBackend& backend = window.Backend();
    if (frame == 2) backend.InjectMessage(WM_KEYDOWN, 'Z', 0);
    if (frame == 4 || frame == 5) backend.InjectMessage(WM_KEYDOWN, 'Z', KEY_PREVIOUS_STATE);
    if (frame == 7) backend.InjectMessage(WM_KEYUP, 'Z', KEY_PREVIOUS_STATE | KEY_TRANSITION);
    if (frame == 9) backend.InjectMessage(WM_KEYDOWN, VK_RETURN, 0);
    if (frame == 10) backend.InjectMessage(WM_ACTIVATE, WA_INACTIVE, 0);
    // Two frames after the last input, so a late or doubled release would still reach the log and
    // break the comparison.
    if (frame == 12) RequestExit();
  });
  application.Run();
  const std::vector<std::string> expected = {"2:0:90", "4:1:90", "5:1:90", "7:2:90", "9:0:13", "10:2:13"};
  EXPECT_EQ(application.log, expected);
  // The configuration is shared with other tests, so sound and auto pause must not stay off. This
  // puts back the defaults, not the values found at the start.
  SetSystemConfigDefaults(values);
  GetSystemConfig().SetValues(values);
}

}  // namespace
}  // namespace kvq
