/*
 * Runs the engine's main loop on a headless window with a hand-driven clock, and checks what the
 * player, the window and the system get to see. A test sets hooks on the application and calls
 * Run; its MainLoop builds the engine, whose first screen calls onFrame inside each update and
 * whose pacing calls onPace on each pass. The hooks inject messages, stall the clock or change
 * settings, and something must end the loop, by RequestExit or a closing message, before Run
 * returns. The settings are shared by the whole process, so the fixture resets them around each
 * test.
 */
#include "engine/engine_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/screen.h"
#include "engine/system_config.h"
#include "foundation/application.h"
#include "foundation/error_box.h"
#include "platform/close_signal.h"
#include "platform/window.h"
#include "engine/engine_settings.h"
#include "resources/dialogs.h"
#include "resources/menus.h"
#include "tests/support/headless_dialogs.h"
#include "tests/support/headless_window.h"
#include "tests/support/recorded_spawns.h"
#include "tests/support/temp_game_folder.h"
#include "script/runtime/frame_timing.h"
#include "tests/support/manual_clock.h"
#include "tests/support/private_logind.h"
#include "tests/support/silent_system_bus.h"
#include "tests/support/time_critical_reset.h"

namespace kvq {
namespace {

// Milliseconds by which PaceFrame moves the clock, and so the length of a frame that nothing
// disturbs.
constexpr uint32_t kPeriod = 16;

// A screen with an empty root that records the time of every update and
// lets the test act inside the frame (stall the clock, inject input).
class CTimedScreen : public CScreen {
 public:
  using FrameHook = std::function<void(int frame)>;
  CTimedScreen(std::vector<uint32_t>& times, FrameHook hook)
      : CScreen(CFilePath(""), "Main"), m_times(times), m_hook(std::move(hook)) {}
  void Update(uint32_t ms) override {
    CScreen::Update(ms);
    // Recorded before the hook runs, so frames count from 1 and frame n has its time in m_times[n
    // - 1].
    m_times.push_back(ms);
    m_hook(static_cast<int>(m_times.size()));
  }

 private:
  std::vector<uint32_t>& m_times;
  FrameHook m_hook;
};

// Replaces the pacing, the first screen and the saving of shared data, and leaves the rest of the
// engine's loop as it is. Shutdown notes its name and then runs the real one; SaveSharedData is
// noted only, so no file is written.
class CTestEngine : public CEngineSystem {
 public:
  CTestEngine(std::vector<uint32_t>& times, CTimedScreen::FrameHook hook, CManualClock& clock,
              std::vector<std::string>& endSteps)
      : m_times(times), m_hook(std::move(hook)), m_clock(clock), m_endSteps(endSteps) {}

 protected:
  // The limiter's last milliseconds spin on the clock, which stands still here.
  void PaceFrame() override {
    m_clock.Advance(kPeriod);
    if (onPace) onPace(++m_passes);
  }

 public:
  // Unlike the frame hook, this one also runs in passes that update nothing, so it can wake an
  // engine that stands still. Passes count from 1.
  std::function<void(int pass)> onPace;

 protected:
  void StartFirstScreen() override { GetScreenStack().Start(std::make_unique<CTimedScreen>(m_times, m_hook)); }
  void Shutdown() override {
    m_endSteps.push_back("Shutdown");
    CEngineSystem::Shutdown();
  }
  void SaveSharedData() override { m_endSteps.push_back("SaveSharedData"); }

 private:
  std::vector<uint32_t>& m_times;
  CTimedScreen::FrameHook m_hook;
  CManualClock& m_clock;
  std::vector<std::string>& m_endSteps;
  int m_passes = 0;
};

// Runs a test engine inside a real application on the headless window.
class CEngineApplication : public CApplication {
 public:
  explicit CEngineApplication(CManualClock& clock) : m_clock(clock) {}
  // The default does nothing, because the screen calls this hook without testing it. onPace may
  // stay empty, since PaceFrame tests it first.
  std::function<void(CTestEngine&, int)> onFrame = [](CTestEngine&, int) {};
  std::function<void(int pass)> onPace;
  std::vector<uint32_t> times;
  std::vector<UINT> engineMessages;
  // The end of the run in order; "Terminate" notes whether the window was still there.
  std::vector<std::string> endSteps;

 protected:
  int Configure(CWindowConfig& config) override {
    CApplication::Configure(config);
    config.className = "QD47_GAME";
    return 0;
  }
  void MainLoop() override {
    // The frame hook needs the engine, but the engine's constructor takes the hook. The pointer is
    // therefore captured by reference and filled in once the engine exists, before Run can make
    // the first frame.
    CTestEngine* running = nullptr;
    CTestEngine engine(times, [this, &running](int frame) { onFrame(*running, frame); }, m_clock, endSteps);
    running = &engine;
    // The pace hook is copied here, so it must be set before Run. The frame hook is looked up
    // again at each call.
    engine.onPace = onPace;
    engine.Run();
  }
  int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message >= WM_ENGINE_CONFIG_CHANGED && message <= WM_ENGINE_SCREENMODE_CHANGING) {
      engineMessages.push_back(message);
    }
    if (message == WM_DESTROY) endSteps.push_back("Destroy");
    return CApplication::OnMessage(window, message, wParam, lParam);
  }
  int Terminate() override {
    // The entry depends on whether the window still exists, so a window destroyed too early shows
    // up as a difference in endSteps.
    endSteps.push_back(IsWindow(GetMainWindow().GetHandle()) ? "Terminate" : "Terminate without a window");
    return 0;
  }

 private:
  CManualClock& m_clock;
};

struct ExitCase {
  const char* name;
  bool askFirst;
  int answer;       // of the exit question, when it is asked
  bool ends;        // the close ends the main loop
};

constexpr ExitCase kExitCases[] = {
    {"answered No", true, IDNO, false},
    {"answered Yes", true, IDYES, true},
    {"not asked", false, 0, true},
};

// Gives each test default settings with sound and the start-up check off, a headless window, a
// clock and an application ready to run. Tests with several cases build their own window and
// application for each case and share the clock.
class EngineSystemTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetErrorBoxFlags();
    SystemConfigValues values = GetSystemConfig().GetValues();
    SetSystemConfigDefaults(values);
    values.IsUseSound = false;
    // The start-up check has tests of its own: here the probe alone decides about sound.
    values.IsDiagnosis = false;
    GetSystemConfig().SetValues(values);
  }
  // The settings outlive the test, so a full-screen mode or a locked size left behind would change
  // the tests after it.
  void TearDown() override {
    SystemConfigValues values = GetSystemConfig().GetValues();
    SetSystemConfigDefaults(values);
    GetSystemConfig().SetValues(values);
  }

  // Changes a copy of the current values and sets it as a whole, so settings that the change does
  // not mention keep their values. Tests also call it from inside a frame to switch a setting
  // while the game runs.
  template <typename Change>
  static void Configure(Change change) {
    SystemConfigValues values = GetSystemConfig().GetValues();
    change(values);
    GetSystemConfig().SetValues(values);
  }

  // Each exit case on a fresh window and application, the player asking to end the game
  // (trigger) at frame 3: the question shows only when the setting says so, No lets the game
  // go on, and otherwise the main loop ends before frame endsBefore.
  template <typename Application>
  void ExpectExitCases(const std::function<void(CHeadlessWindowScope&)>& trigger, size_t endsBefore) {
    for (const ExitCase& c : kExitCases) {
      CHeadlessWindowScope window;
      Application application(m_clock);
      Configure([&](SystemConfigValues& values) { values.IsValidExitDialog = c.askFirst; });
      // The answer is queued before the run, because the question comes up in the middle of it.
      if (c.askFirst) window.Backend().AddMessageBoxAnswer(c.answer);
      application.onFrame = [&](CTestEngine&, int frame) {
        if (frame == 3) trigger(window);
        // Ends the run that the answer No keeps alive. Since it comes well after endsBefore, a
        // close that worked can be told from this one by the number of frames.
        if (frame == 12) RequestExit();
      };
      application.Run();
      const auto& boxes = window.Backend().GetMessageBoxes();
      if (c.askFirst) {
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes[0].owner, application.GetMainWindow().GetHandle()) << c.name;
        EXPECT_EQ(boxes[0].type, MB_YESNO | MB_TOPMOST | MB_ICONWARNING | MB_DEFBUTTON2)
            << c.name << ": No is the default";
        EXPECT_NE(boxes[0].text.find("Pavane"), std::string::npos) << c.name;
      } else {
        EXPECT_TRUE(boxes.empty()) << c.name;
      }
      if (c.ends) {
        EXPECT_LT(application.times.size(), endsBefore) << c.name;
      } else {
        EXPECT_GE(application.times.size(), 12u) << c.name << ": the game goes on";
      }
    }
  }

  // The application keeps a reference to the clock, so the clock has to be declared before it and
  // is destroyed after it.
  CHeadlessWindowScope m_window;
  CManualClock m_clock{100000};
  CEngineApplication m_application{m_clock};
};

// The settings' refusals as the login manager's locks: suspend's while
// IsCancelSleep is on and the game runs, the idle lock of the screen saver
// and monitor rules while the game is in front; all dropped at the end.
TEST_F(EngineSystemTest, TheSleepAndScreenSettingsHoldLogindsLocksWhileOn) {
  const CPrivateLogind logind;
  ASSERT_TRUE(logind.IsRunning());
  Configure([](SystemConfigValues& values) {
    values.IsCancelSleep = true;
    values.IsCancelScreenSave = false;
    values.IsCancelMonitorOff = false;
  });
  m_application.onFrame = [&](CTestEngine&, int frame) {
    if (frame == 1) {
      EXPECT_TRUE(CPrivateLogind::WaitForLocks("sleep", 1));
      EXPECT_EQ(CPrivateLogind::CountLocks("idle"), 0);
      Configure([](SystemConfigValues& values) {
        values.IsCancelSleep = false;
        // The monitor setting alone is enough for the idle lock, as the screen saver's stays off.
        // The change made in frame 1 is looked at in frame 3, which gives the engine time to
        // notice it.
        values.IsCancelMonitorOff = true;
      });
    }
    if (frame == 3) {
      EXPECT_TRUE(CPrivateLogind::WaitForLocks("sleep", 0)) << "dropped when the setting goes off";
      EXPECT_TRUE(CPrivateLogind::WaitForLocks("idle", 1));
      RequestExit();
    }
  };
  m_application.Run();
  EXPECT_TRUE(CPrivateLogind::WaitForLocks("idle", 0)) << "dropped when the game ends";
}

TEST_F(EngineSystemTest, WithTheSettingsOffNoLockIsEverTaken) {
  const CPrivateLogind logind;
  ASSERT_TRUE(logind.IsRunning());
  Configure([](SystemConfigValues& values) {
    values.IsCancelSleep = false;
    values.IsCancelScreenSave = false;
    values.IsCancelMonitorOff = false;
  });
  std::vector<int> locks;
  m_application.onFrame = [&](CTestEngine&, int frame) {
    locks.push_back(CPrivateLogind::CountLocks("block"));
    if (frame == 3) RequestExit();
  };
  m_application.Run();
  // Comparing with as many zeros prints the count of each frame on a failure. The size check after
  // it keeps an empty run from passing.
  EXPECT_EQ(locks, std::vector<int>(locks.size(), 0));
  EXPECT_GE(locks.size(), 3u);
}

// IsCancelScreenSave holds the display's own screen saver off while the game is in front, and
// lets it go when the game goes behind, the setting goes off, or the game ends.
TEST_F(EngineSystemTest, TheScreenSaverSettingSuspendsTheDisplaysSaverWhileTheGameIsInFront) {
  Configure([](SystemConfigValues& values) {
    values.IsCancelScreenSave = true;
    values.IsCancelMonitorOff = true;
  });
  std::vector<bool> suspended;
  m_application.onFrame = [&](CTestEngine&, int frame) {
    // Noted before this frame's message goes in, so a change made in frame 2 shows from frame 3
    // on: two frames in front, two behind, two in front, two with the setting off.
    suspended.push_back(m_window.Backend().IsScreenSaverSuspended());
    if (frame == 2) m_window.Backend().InjectMessage(WM_ACTIVATEAPP, 0, 0);
    if (frame == 4) m_window.Backend().InjectMessage(WM_ACTIVATEAPP, 1, 0);
    if (frame == 6) Configure([](SystemConfigValues& values) { values.IsCancelScreenSave = false; });
    if (frame == 8) RequestExit();
  };
  m_application.Run();
  ASSERT_GE(suspended.size(), 8u);
  EXPECT_EQ(std::vector<bool>(suspended.begin(), suspended.begin() + 8),
            (std::vector<bool>{true, true, false, false, true, true, false, false}))
      << "in front, behind, in front, the setting off (the monitor's alone does not suspend it)";
  EXPECT_FALSE(m_window.Backend().IsScreenSaverSuspended()) << "released at the end";
}

// A system bus that takes the connection and never answers: the frames go on without waiting
// for it while the locks change with the window's activation, and a close signal ends the game
// as usual.
TEST_F(EngineSystemTest, ABusThatNeverAnswersNeitherStopsTheFramesNorTheEnd) {
  const CSilentSystemBus bus;
  ASSERT_TRUE(bus.IsListening());
  Configure([](SystemConfigValues& values) {
    values.IsCancelSleep = true;
    values.IsCancelScreenSave = true;
  });
  // Without the handler the SIGTERM raised below would end the test process instead of the game.
  InstallCloseSignalHandler();
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  Clock::duration longestFrame{};
  Clock::time_point last = start;
  m_application.onFrame = [&](CTestEngine&, int frame) {
    // Measured in real time, as the manual clock would not show a frame that blocks on the bus.
    longestFrame = std::max(longestFrame, Clock::now() - last);
    last = Clock::now();
    // Every fourth frame changes the activation: 1 at frame 4, 0 at frame 8, 1 at frame 12. The
    // idle lock is wanted and given up again each time while the bus stays silent.
    if (frame % 4 == 0) m_window.Backend().InjectMessage(WM_ACTIVATEAPP, (frame / 4) % 2, 0);
    if (frame == 20) {
      EXPECT_TRUE(bus.WaitForCaller()) << "the game has called the bus, which keeps it waiting";
      // Starts the measurement afresh, so that the test's own wait for the caller does not count
      // as a slow frame.
      last = Clock::now();
    }
    if (frame == 40) std::raise(SIGTERM);
    ASSERT_LT(frame, 100) << "the close signal ended the game";
  };
  m_application.Run();
  std::signal(SIGTERM, SIG_DFL);
  EXPECT_GE(m_application.times.size(), 40u);
  EXPECT_LT(longestFrame, std::chrono::milliseconds(500)) << "no frame waits for the bus";
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(8)) << "nor does the end, beyond one call";
}

TEST_F(EngineSystemTest, FrameTimesThroughTheMainLoopFollowTheStallRules) {
  // Stalls made inside a frame's update: the next frame measures them and one period,
  // 5 s, 5 s, 12 s and 3001 ms.
  const std::vector<uint32_t> stalls = {0, 5000 - kPeriod, 5000 - kPeriod, 12000 - kPeriod, 0, 3001 - kPeriod, 0};
  m_application.onFrame = [&](CTestEngine&, int frame) {
    if (frame <= static_cast<int>(stalls.size())) m_clock.Advance(stalls[static_cast<size_t>(frame - 1)]);
    if (frame == 9) RequestExit();
  };
  m_application.Run();
  const std::vector<uint32_t>& t = m_application.times;
  ASSERT_GE(t.size(), 9u);
  EXPECT_EQ(t[0], 17u) << "a started screen's first frame";
  EXPECT_EQ(t[1], kPeriod);
  EXPECT_EQ(t[2], 17u) << "the first frame after a 5 s stall";
  // The same 5000 ms is cut to 17 in t[2], after a normal frame, and kept here, after a long one:
  // the rule looks at the frame before as well as at the length.
  EXPECT_EQ(t[3], 5000u) << "a second long frame straight after it keeps its length";
  EXPECT_EQ(t[4], 17u) << "a 12 s frame never counts in full";
  EXPECT_EQ(t[5], kPeriod);
  EXPECT_EQ(t[6], 17u) << "a stall just over 3 s after normal frames";
  EXPECT_EQ(t[7], kPeriod);
}

TEST_F(EngineSystemTest, AltEnterSwitchesToFullScreenAndBackWithTheModeMessages) {
  m_window.Backend().SetScreenBitsPerPixel(32);
  bool fullScreenSeen = false;
  m_application.onFrame = [&](CTestEngine& engine, int frame) {
    if (frame == 2 || frame == 6) m_window.Backend().InjectMessage(WM_SYSKEYUP, VK_RETURN, 0);
    if (frame == 5) {
      fullScreenSeen = engine.GetDisplay().IsFullScreen();
      EXPECT_EQ(GetSystemConfig().GetScreenKind(), 8);
    }
    if (frame == 9) {
      EXPECT_FALSE(engine.GetDisplay().IsFullScreen());
      RequestExit();
    }
  };
  m_application.Run();
  EXPECT_TRUE(fullScreenSeen);
  EXPECT_EQ(GetSystemConfig().GetScreenKind(), CEngineSystem::kScreenWindowed);
  // For each switch the changed setting is announced first, then the start and the end of the mode
  // change. The exact comparison also shows that no other message of this range was seen in the
  // run.
  const std::vector<UINT> expected = {WM_ENGINE_CONFIG_CHANGED, WM_ENGINE_SCREENMODE_CHANGING,
                                      WM_ENGINE_SCREENMODE_CHANGED, WM_ENGINE_CONFIG_CHANGED,
                                      WM_ENGINE_SCREENMODE_CHANGING, WM_ENGINE_SCREENMODE_CHANGED};
  EXPECT_EQ(m_application.engineMessages, expected);
}

TEST_F(EngineSystemTest, AnInactiveWindowWithAutoPauseStandsStillAndCountsTheFirstFrameBackAs17) {
  ASSERT_TRUE(GetSystemConfig().IsAutoPause());
  // A stale screen stays black and is never redrawn on activation; the mark lasts for the process.
  if (IsScreenStale()) GTEST_SKIP() << "an earlier test in this process marked the screen stale";
  // The messages hang on passes, not frames: a paused engine makes no frames, so a frame hook
  // could never bring the window back.
  m_application.onPace = [&](int pass) {
    if (pass == 2) m_window.Backend().InjectMessage(WM_ACTIVATE, WA_INACTIVE, 0);
    if (pass == 9) m_window.Backend().InjectMessage(WM_ACTIVATE, WA_ACTIVE, 0);
    if (pass == 15) RequestExit();
  };
  m_application.Run();
  // Fifteen passes give eight updates: passes 1 and 2, then 10 to 15. Pass 10 is the first one
  // back and counts 17 instead of the 128 ms that the clock moved since pass 2.
  const std::vector<uint32_t> expected = {17, kPeriod, 17, kPeriod, kPeriod, kPeriod, kPeriod, kPeriod};
  EXPECT_EQ(m_application.times, expected) << "passes 3 to 9 update nothing";
}

TEST_F(EngineSystemTest, AnInactiveWindowKeepsUpdatingInTheTimeCriticalMode) {
  ASSERT_TRUE(GetSystemConfig().IsAutoPause());
  if (IsScreenStale()) GTEST_SKIP() << "an earlier test in this process marked the screen stale";
  test::CTimeCriticalReset reset;
  // The messages and passes are those of the test above; the flag alone makes the engine go on
  // updating while the window is inactive.
  SetTimeCritical(true);
  m_application.onPace = [&](int pass) {
    if (pass == 2) m_window.Backend().InjectMessage(WM_ACTIVATE, WA_INACTIVE, 0);
    if (pass == 9) m_window.Backend().InjectMessage(WM_ACTIVATE, WA_ACTIVE, 0);
    if (pass == 15) RequestExit();
  };
  m_application.Run();
  EXPECT_EQ(m_application.times.size(), 15u) << "every pass updates";
  EXPECT_FALSE(IsTimeCritical()) << "the engine's shutdown clears the flag";
}

TEST_F(EngineSystemTest, AStillScreenPresentsOnlyItsFirstFrame) {
  size_t presentedAfterFirst = 0;
  m_application.onFrame = [&](CTestEngine&, int frame) {
    // Counted inside the update of frame 2, so it holds what the first frame copied to the window.
    // The 28 frames after it must add nothing.
    if (frame == 2) presentedAfterFirst = m_window.Backend().GetPresentedRects().size();
    if (frame == 30) RequestExit();
  };
  m_application.Run();
  EXPECT_GT(presentedAfterFirst, 0u);
  EXPECT_EQ(m_window.Backend().GetPresentedRects().size(), presentedAfterFirst)
      << "frames without changes copy nothing to the window";
}

TEST_F(EngineSystemTest, TheCloseBoxAsksTheExitQuestionWhenTheSettingSaysSo) {
  // The close comes at frame 3, and at most five frames may have run when the loop ends.
  ExpectExitCases<CEngineApplication>(
      [](CHeadlessWindowScope& window) { window.Backend().InjectMessage(WM_SYSCOMMAND, SC_CLOSE, 0); }, 6u);
}

TEST_F(EngineSystemTest, AWindowTheProgramAsksToCloseEndsWithoutTheQuestion) {
  m_application.onFrame = [&](CTestEngine&, int frame) {
    if (frame == 3) RequestExit();
  };
  m_application.Run();
  EXPECT_TRUE(m_window.Backend().GetMessageBoxes().empty());
  EXPECT_LT(m_application.times.size(), 6u);
}

struct SizeCase {
  const char* name;
  bool locked;
  int expectedWidth;
  int expectedHeight;
  // 17 after a size that was adopted, an ordinary period when the locked window went back to its
  // own size.
  uint32_t expectedNextFrame;
};

TEST_F(EngineSystemTest, ADraggedWindowSizeIsAdoptedOnlyWhileTheSizeIsNotLocked) {
  const SizeCase cases[] = {
      {"free", false, 1000, 750, 17},
      {"locked", true, 800, 600, kPeriod},
  };
  for (const SizeCase& c : cases) {
    CHeadlessWindowScope window;
    CEngineApplication application(m_clock);
    Configure([&](SystemConfigValues& values) { values.IsLockWindowSize = c.locked; });
    int width = 0;
    int height = 0;
    application.onFrame = [&](CTestEngine&, int frame) {
      if (frame == 3) {
        // The window manager gives the window a new outer size.
        RECT outer = window.Backend().GetWindowRect();
        // The headless window has no border but the menu bar: the outer width is the client width,
        // and the outer height is the client height plus the bar when a menu is attached.
        outer.right = outer.left + 1000;
        const int menuHeight = window.Backend().IsMenuAttached() ? CHeadlessBackend::kMenuBarHeight : 0;
        outer.bottom = outer.top + 750 + menuHeight;
        window.Backend().SetWindowRect(outer);
      }
      if (frame == 5) {
        application.GetMainWindow().GetClientSize(width, height);
        RequestExit();
      }
    };
    application.Run();
    EXPECT_EQ(width, c.expectedWidth) << c.name;
    EXPECT_EQ(height, c.expectedHeight) << c.name;
    ASSERT_GE(application.times.size(), 4u) << c.name;
    // Index 3 is frame 4, the one after the hook changed the window's size.
    EXPECT_EQ(application.times[3], c.expectedNextFrame) << c.name << ": the frame after the size message";
  }
}

TEST_F(EngineSystemTest, APaintMessageRedrawsTheWholePictureIntoTheWindow) {
  size_t before = 0;
  m_application.onFrame = [&](CTestEngine&, int frame) {
    if (frame == 4) {
      before = m_window.Backend().GetPresentedRects().size();
      InvalidateRect(GetMainWindowHandle(), false);
    }
    if (frame == 8) RequestExit();
  };
  m_application.Run();
  const std::vector<RECT>& presented = m_window.Backend().GetPresentedRects();
  ASSERT_GT(presented.size(), before);
  // The paint may arrive in several rectangles, so their areas are added up. One whole picture is
  // 480000 pixels; a second copy would double that.
  int area = 0;
  for (size_t i = before; i < presented.size(); ++i) {
    area += (presented[i].right - presented[i].left) * (presented[i].bottom - presented[i].top);
  }
  EXPECT_EQ(area, 800 * 600) << "the paint copies the whole picture once; the still frames around it copy nothing";
}

TEST_F(EngineSystemTest, TheMaximiseBoxSwitchesToTheBestFullScreenMode) {
  m_window.Backend().SetScreenBitsPerPixel(32);
  bool fullScreen = false;
  m_application.onFrame = [&](CTestEngine& engine, int frame) {
    if (frame == 2) m_window.Backend().InjectMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    if (frame == 5) {
      fullScreen = engine.GetDisplay().IsFullScreen();
      RequestExit();
    }
  };
  m_application.Run();
  EXPECT_TRUE(fullScreen);
  EXPECT_EQ(GetSystemConfig().GetScreenKind(), 8) << "a 32-bit desktop takes the 32-bit mode";
}

TEST_F(EngineSystemTest, TheSessionsEndRunsTheEndStepsOnceWithTheWindowStillThere) {
  m_application.onFrame = [&](CTestEngine&, int frame) {
    // A wParam of 1 says that the session is really ending, 0 that the end was called off. Nothing
    // here calls RequestExit, so the message alone has to end the game.
    if (frame == 3) m_window.Backend().InjectMessage(WM_ENDSESSION, 1, 0);
  };
  m_application.Run();
  const std::vector<std::string> once = {"Shutdown", "SaveSharedData", "Terminate", "Destroy"};
  EXPECT_EQ(m_application.endSteps, once) << "the main loop's end does not run them again";
  EXPECT_LT(m_application.times.size(), 6u) << "the game ended";
}

TEST_F(EngineSystemTest, ACalledOffSessionEndLeavesTheGameRunning) {
  m_application.onFrame = [&](CTestEngine&, int frame) {
    if (frame == 3) m_window.Backend().InjectMessage(WM_ENDSESSION, 0, 0);
    if (frame == 10) {
      EXPECT_TRUE(m_application.endSteps.empty());
      RequestExit();
    }
  };
  m_application.Run();
  EXPECT_GE(m_application.times.size(), 10u);
  // The same four steps in the same order, this time from an ordinary end by RequestExit.
  const std::vector<std::string> once = {"Shutdown", "SaveSharedData", "Terminate", "Destroy"};
  EXPECT_EQ(m_application.endSteps, once);
}

struct QueryEndCase {
  const char* name;
  bool askFirst;
  int answer;
  int result;  // of the engine's listener
  bool ends;
};

TEST_F(EngineSystemTest, TheSessionsEndIsRefusedUnlessThePlayerAgrees) {
  const QueryEndCase cases[] = {
      {"answered No", true, IDNO, -1, false},
      {"answered Yes", true, IDYES, 1, true},
      {"not asked", false, 0, 1, true},
  };
  for (const QueryEndCase& c : cases) {
    CHeadlessWindowScope window;
    CEngineApplication application(m_clock);
    Configure([&](SystemConfigValues& values) { values.IsValidExitDialog = c.askFirst; });
    if (c.askFirst) window.Backend().AddMessageBoxAnswer(c.answer);
    int result = 0;
    application.onFrame = [&](CTestEngine& engine, int frame) {
      // The listener is called directly, because the test needs its return value: -1 refuses the
      // end of the session and 1 agrees to it.
      if (frame == 3) result = engine.OnMessage(GetMainWindowHandle(), WM_QUERYENDSESSION, 0, 0);
      if (frame == 12) RequestExit();
    };
    application.Run();
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(window.Backend().GetMessageBoxes().size(), c.askFirst ? 1u : 0u) << c.name;
    // Agreeing is enough to end the main loop; no WM_ENDSESSION follows in this test.
    if (c.ends) {
      EXPECT_LT(application.times.size(), 6u) << c.name;
    } else {
      EXPECT_GE(application.times.size(), 12u) << c.name;
    }
  }
}

struct RequestCase {
  const char* name;
  UINT message;
  WPARAM wParam;
  bool setting;  // IsCancelSleep, IsCancelScreenSave or IsCancelMonitorOff, as the message asks
  int result;
};

TEST_F(EngineSystemTest, PowerScreenSaverAndInputMethodRequestsFollowTheSettings) {
  // The meaning of a result depends on the message. For WM_POWER -1 refuses and 1 agrees, while
  // WM_POWERBROADCAST has its own value for a refusal. For the system commands 1 swallows the
  // request and 0 lets it through. The row with SC_MONITORPOWER | 2 shows that the low bits of
  // wParam, which Windows uses for itself, must not hide the command.
  const RequestCase cases[] = {
      {"suspend request refused", WM_POWER, PWR_SUSPENDREQUEST, true, -1},
      {"suspend request allowed", WM_POWER, PWR_SUSPENDREQUEST, false, 1},
      {"other power notice", WM_POWER, 2, true, 0},
      {"suspend query denied", WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, true, static_cast<int>(BROADCAST_QUERY_DENY)},
      {"suspend query allowed", WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, false, 0},
      {"other broadcast", WM_POWERBROADCAST, 7, true, 0},
      {"screen saver swallowed", WM_SYSCOMMAND, SC_SCREENSAVE, true, 1},
      {"screen saver allowed", WM_SYSCOMMAND, SC_SCREENSAVE, false, 0},
      {"monitor off swallowed", WM_SYSCOMMAND, SC_MONITORPOWER | 2, true, 1},
      {"monitor off allowed", WM_SYSCOMMAND, SC_MONITORPOWER, false, 0},
      {"status window kept shut", WM_IME_NOTIFY, IMN_OPENSTATUSWINDOW, false, 1},
      {"other input method notice", WM_IME_NOTIFY, 1, false, 0},
  };
  for (const RequestCase& c : cases) {
    CHeadlessWindowScope window;
    CEngineApplication application(m_clock);
    Configure([&](SystemConfigValues& values) {
      values.IsCancelSleep = c.setting;
      values.IsCancelScreenSave = c.setting;
      values.IsCancelMonitorOff = c.setting;
    });
    // No row expects this value, so a hook that never ran cannot pass.
    int result = 12345;
    application.onFrame = [&](CTestEngine& engine, int frame) {
      if (frame == 2) {
        result = engine.OnMessage(GetMainWindowHandle(), c.message, c.wParam, 0);
        RequestExit();
      }
    };
    application.Run();
    EXPECT_EQ(result, c.result) << c.name;
  }
}

// The engine application with the game's menu on its window.
class CMenuApplication : public CEngineApplication {
 public:
  using CEngineApplication::CEngineApplication;

 protected:
  int Configure(CWindowConfig& config) override {
    CEngineApplication::Configure(config);
    config.menuId = kGameMenuId;
    return 0;
  }
};

// MF_ENABLED or MF_GRAYED with MF_CHECKED or MF_UNCHECKED, leaving the item as it was.
int MenuState(UINT id) {
  const HMENU menu = GetMenu(GetMainWindowHandle());
  // EnableMenuItem returns the state it replaces, so the item is enabled to learn its state and
  // then set back. The mask keeps the gray bit alone for the second call, as the check mark is not
  // touched by it.
  const int state = EnableMenuItem(menu, id, MF_ENABLED);
  EnableMenuItem(menu, id, static_cast<UINT>(state) & MF_GRAYED);
  return state;
}

struct MenuStateCase {
  const char* name;
  bool readMe;
  bool diagnosis;
  int clientWidth;  // the client area's width when the menu opens (height 3/4 of it)
};

TEST_F(EngineSystemTest, OpeningTheMenuSetsItsItemsFromTheModesTheSizeAndTheFiles) {
  const MenuStateCase cases[] = {
      {"nothing to show", false, false, 800},
      {"files and a larger window", true, true, 1000},
  };
  const UINT modeItems[] = {kMenuWindow, kMenuFull16, kMenuFull24, kMenuFull32};
  for (const MenuStateCase& c : cases) {
    CTempGameFolder folder;
    if (c.readMe) folder.WriteFile("ReadMe.txt", "read me\r\n");
    if (c.diagnosis) folder.WriteFile("UserData/Info.txt", "info\r\n");
    CHeadlessWindowScope window;
    CMenuApplication application(m_clock);
    std::vector<int> states;
    application.onFrame = [&](CTestEngine&, int frame) {
      if (frame == 2) {
        application.GetMainWindow().SetClientSize(c.clientWidth, c.clientWidth * 3 / 4);
        // Grayed beforehand, so the mode items can be enabled at frame 4 only if opening the menu
        // did it. The command 0 below opens the menu without choosing anything.
        for (const UINT id : modeItems) EnableMenuItem(GetMenu(GetMainWindowHandle()), id, MF_GRAYED);
        window.Backend().ChooseMenuCommand(0);
      }
      if (frame == 4) {
        for (const UINT id : {kMenuWindow, kMenuFull16, kMenuFull24, kMenuFull32, kMenuDefaultWindowSize,
                              kMenuReadMe, kMenuDiagnosis}) {
          states.push_back(MenuState(id));
        }
        RequestExit();
      }
    };
    application.Run();
    const auto enabled = [](bool on) { return static_cast<int>(on ? MF_ENABLED : MF_GRAYED); };
    // The window item carries the check mark because the game runs in a window. The default size
    // item is gray at a width of 800, where there is nothing to restore, and enabled at 1000.
    const std::vector<int> expected = {static_cast<int>(MF_ENABLED | MF_CHECKED), enabled(true), enabled(true),
                                       enabled(true), enabled(c.clientWidth != 800), enabled(c.readMe),
                                       enabled(c.diagnosis)};
    EXPECT_EQ(states, expected) << c.name;
    ASSERT_GE(application.times.size(), 4u);
    EXPECT_EQ(application.times[2], 17u) << c.name << ": the frame after the menu counts 17 ms";
  }
}

struct ModeCommandCase {
  UINT id;
  int32_t kind;
};

TEST_F(EngineSystemTest, TheDisplayModeItemsSetTheScreenKind) {
  // The last row chooses the mode that the game is already in, and must leave it in its window.
  const ModeCommandCase cases[] = {
      {kMenuFull32, 8}, {kMenuFull24, 7}, {kMenuFull16, 6}, {kMenuWindow, 2}};
  for (const ModeCommandCase& c : cases) {
    CHeadlessWindowScope window;
    CMenuApplication application(m_clock);
    bool fullScreen = false;
    application.onFrame = [&](CTestEngine& engine, int frame) {
      if (frame == 2) window.Backend().ChooseMenuCommand(c.id);
      if (frame == 6) {
        fullScreen = engine.GetDisplay().IsFullScreen();
        RequestExit();
      }
    };
    application.Run();
    EXPECT_EQ(GetSystemConfig().GetScreenKind(), c.kind) << c.id;
    EXPECT_EQ(fullScreen, c.kind != 2) << c.id;
    // Puts the window mode back, since the next case's engine would otherwise start in the
    // full-screen mode left in the settings.
    Configure([](SystemConfigValues& values) { values.ScreenKind = 2; });
  }
}

TEST_F(EngineSystemTest, TheExitItemAsksWhenTheSettingSaysSo) {
  // The item is chosen at frame 3 like the close box, but the loop may run one frame longer before
  // it ends.
  ExpectExitCases<CMenuApplication>(
      [](CHeadlessWindowScope& window) { window.Backend().ChooseMenuCommand(kMenuExit); }, 7u);
}

TEST_F(EngineSystemTest, TheDefaultSizeItemGivesTheWindowItsOwnSizeBack) {
  CMenuApplication application(m_clock);
  int width = 0;
  int height = 0;
  application.onFrame = [&](CTestEngine&, int frame) {
    if (frame == 2) application.GetMainWindow().SetClientSize(1000, 750);
    // Chosen one frame after the window grew to 1000 x 750, so there is a larger size to go back
    // from.
    if (frame == 3) m_window.Backend().ChooseMenuCommand(kMenuDefaultWindowSize);
    if (frame == 5) {
      application.GetMainWindow().GetClientSize(width, height);
      RequestExit();
    }
  };
  application.Run();
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
}

struct ProgramCase {
  const char* name;
  UINT id;
  bool started;  // the spawner's answer
  // The program comes first and the address after it as an element of its own.
  std::vector<std::string> arguments;
  const char* boxText;  // empty: no box
};

TEST_F(EngineSystemTest, TheMenuStartsProgramsWithArgumentVectorsAndSaysWhenItCannot) {
  const ProgramCase cases[] = {
      {"mixer", kMenuVolumeControl, true, {"pavucontrol"}, ""},
      {"no mixer", kMenuVolumeControl, false, {"pavucontrol"}, "ボリュームコントロール pavucontrol の起動に失敗しました"},
      {"web site", kMenuWebSite, true, {"xdg-open", kMakerWebAddress}, ""},
      {"no browser", kMenuWebSite, false, {"xdg-open", kMakerWebAddress},
       "Webサイト https://pavane.example.org/ を開けません\nコンピュータにWebブラウザが正しくインストールされているか確認してください"},
  };
  for (const ProgramCase& c : cases) {
    CHeadlessWindowScope window;
    CRecordedSpawns spawns(c.started);
    CMenuApplication application(m_clock);
    // Starts in full screen, so that the return to a window before the program starts can be seen.
    Configure([](SystemConfigValues& values) { values.ScreenKind = 8; });
    // Both flags begin with the value that fails the checks below, so they pass only if the hook
    // has set them.
    bool fullScreenBefore = false;
    bool fullScreenAfter = true;
    application.onFrame = [&](CTestEngine& engine, int frame) {
      if (frame == 2) {
        fullScreenBefore = engine.GetDisplay().IsFullScreen();
        window.Backend().ChooseMenuCommand(c.id);
      }
      if (frame == 4) {
        fullScreenAfter = engine.GetDisplay().IsFullScreen();
        RequestExit();
      }
    };
    application.Run();
    EXPECT_TRUE(fullScreenBefore) << c.name;
    EXPECT_FALSE(fullScreenAfter) << c.name << ": back in a window before another program starts";
    EXPECT_EQ(GetSystemConfig().GetScreenKind(), 2) << c.name;
    ASSERT_EQ(spawns.GetSpawned().size(), 1u) << c.name;
    EXPECT_EQ(spawns.GetSpawned()[0].arguments, c.arguments) << c.name;
    // The game must not stand still until the mixer or the browser is closed.
    EXPECT_FALSE(spawns.GetSpawned()[0].wait) << c.name;
    const auto& boxes = window.Backend().GetMessageBoxes();
    if (*c.boxText) {
      ASSERT_EQ(boxes.size(), 1u) << c.name;
      EXPECT_EQ(boxes[0].caption, "エラー") << c.name;
      EXPECT_EQ(boxes[0].text, c.boxText) << c.name;
      EXPECT_EQ(boxes[0].type, MB_ICONWARNING | MB_SETFOREGROUND) << c.name;
      EXPECT_EQ(boxes[0].owner, application.GetMainWindow().GetHandle()) << c.name;
    } else {
      EXPECT_TRUE(boxes.empty()) << c.name;
    }
    Configure([](SystemConfigValues& values) { values.ScreenKind = 2; });
  }
}

TEST_F(EngineSystemTest, TheReadMeAndDiagnosisItemsOpenTheirFilesAndTheVersionItemShowsItsBox) {
  CTempGameFolder folder;
  folder.WriteFile("ReadMe.txt", "read me\r\n");
  folder.WriteFile("UserData/Info.txt", "info\r\n");
  CRecordedSpawns spawns;
  CMenuApplication application(m_clock);
  application.onFrame = [&](CTestEngine&, int frame) {
    if (frame == 2) m_window.Backend().ChooseMenuCommand(kMenuReadMe);
    if (frame == 3) m_window.Backend().ChooseMenuCommand(kMenuDiagnosis);
    if (frame == 4) m_window.Backend().ChooseMenuCommand(kMenuVersion);
    if (frame == 6) RequestExit();
  };
  application.Run();
  ASSERT_EQ(spawns.GetSpawned().size(), 2u);
  // Without a dialog backend the file goes to the desktop's own opener, with its full path.
  // GetPath ends in a separator, as the name is joined to it directly.
  EXPECT_EQ(spawns.GetSpawned()[0].arguments, (std::vector<std::string>{"xdg-open", folder.GetPath() + "ReadMe.txt"}));
  EXPECT_EQ(spawns.GetSpawned()[1].arguments,
            (std::vector<std::string>{"xdg-open", folder.GetPath() + "UserData/Info.txt"}));
  const auto& boxes = m_window.Backend().GetMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "バージョン情報");
  EXPECT_NE(boxes[0].text.find("Pavane"), std::string::npos);
  EXPECT_EQ(boxes[0].type, MB_USERICON | MB_SETFOREGROUND);
}

// With the check on, the check step shows the check screen and writes the report; with it off
// the probe alone decides, and no report is written.
TEST_F(EngineSystemTest, TheCheckStepWritesTheDiagnosisReportOnlyWhenTheCheckIsOn) {
  for (const bool diagnosis : {true, false}) {
    CTempGameFolder folder;
    folder.WriteFile("UserData/Config.ini", "");
    Configure([&](SystemConfigValues& values) { values.IsDiagnosis = diagnosis; });
    CEngineApplication application(m_clock);
    application.onFrame = [&](CTestEngine&, int frame) {
      if (frame == 2) RequestExit();
    };
    const uint32_t start = m_clock.Now();
    application.Run();
    EXPECT_EQ(folder.Exists("UserData/Info.txt"), diagnosis);
    // The check's pauses run on the manual clock, so they cost no real time and show as more than
    // 3000 ms. Without the check a few frames of 16 ms stay far below that.
    EXPECT_EQ(m_clock.Now() - start > 3000, diagnosis) << "the check's pauses, sound being off";
    EXPECT_TRUE(m_window.Backend().GetMessageBoxes().empty());
  }
}

// With dialogs, the menu's read-me and diagnosis items show their files in the text viewer.
TEST_F(EngineSystemTest, TheViewerItemsShowTheirFilesInTheTextViewer) {
  CTempGameFolder folder;
  folder.WriteFile("ReadMe.txt", "read me\r\n");
  folder.WriteFile("UserData/Info.txt", "info\r\n");
  // With this backend in place the same menu items open the built-in viewer, and the recorded
  // spawns stay empty.
  CHeadlessDialogScope dialogs;
  CRecordedSpawns spawns;
  CMenuApplication application(m_clock);
  std::vector<std::string> shown;
  // What each viewer showed, noted in the frame after it ran.
  application.onFrame = [&](CTestEngine&, int frame) {
    const CHeadlessDialogBackend& backend = dialogs.Backend();
    // A run count above the number of notes means that a viewer has run since the last frame, so
    // each one is noted once.
    if (static_cast<size_t>(backend.GetRunCount()) > shown.size()) {
      const CDialogWindow& viewer = backend.GetLastWindows().at(0);
      shown.push_back(viewer.GetCaption() + ":" + viewer.Find(kTextViewerEdit)->text);
    }
    if (frame == 2) m_window.Backend().ChooseMenuCommand(kMenuReadMe);
    // Four frames after the first, so the first viewer's text is noted before the second viewer
    // takes its place as the last one run.
    if (frame == 6) m_window.Backend().ChooseMenuCommand(kMenuDiagnosis);
    if (frame == 10) RequestExit();
  };
  application.Run();
  EXPECT_TRUE(spawns.GetSpawned().empty());
  EXPECT_EQ(shown, (std::vector<std::string>{"ReadMe:read me\r\n", "診断情報:info\r\n"}));
}

struct SizingCase {
  const char* name;
  WPARAM edge;
  bool shift;
  bool locked;
  RECT expected;  // from the proposed (100, 100) - (1100, 900): a 1000 x 780 client area under the menu
};

TEST_F(EngineSystemTest, DraggingAnEdgeKeepsTheClientAreaAtFourToThree) {
  constexpr int menu = CHeadlessBackend::kMenuBarHeight;
  // The menu bar takes 20 of the 800 pixels of height. Dragging the top or bottom edge keeps the
  // height and derives the width: 780 * 4 / 3 is 1040. The sides and corners keep the width and
  // derive the height: 1000 * 3 / 4 is 750. A top corner moves the top edge and leaves the bottom
  // at 900, so the top becomes 900 - 750 - 20 = 130. A locked size ignores the drag and gives 800
  // x 600 from the top left.
  const SizingCase cases[] = {
      {"bottom edge", WMSZ_BOTTOM, false, false, {100, 100, 100 + 1040, 900}},
      {"top edge", WMSZ_TOP, false, false, {100, 100, 100 + 1040, 900}},
      {"right edge", WMSZ_RIGHT, false, false, {100, 100, 1100, 100 + 750 + menu}},
      {"left edge", WMSZ_LEFT, false, false, {100, 100, 1100, 100 + 750 + menu}},
      {"bottom-right corner", WMSZ_BOTTOMRIGHT, false, false, {100, 100, 1100, 100 + 750 + menu}},
      {"bottom-left corner", WMSZ_BOTTOMLEFT, false, false, {100, 100, 1100, 100 + 750 + menu}},
      {"top-left corner", WMSZ_TOPLEFT, false, false, {100, 900 - 750 - menu, 1100, 900}},
      {"top-right corner", WMSZ_TOPRIGHT, false, false, {100, 900 - 750 - menu, 1100, 900}},
      {"free with Shift", WMSZ_BOTTOM, true, false, {100, 100, 1100, 900}},
      {"locked size", WMSZ_BOTTOMRIGHT, false, true, {100, 100, 100 + 800, 100 + 600 + menu}},
  };
  for (const SizingCase& c : cases) {
    CHeadlessWindowScope window;
    CMenuApplication application(m_clock);
    Configure([&](SystemConfigValues& values) { values.IsLockWindowSize = c.locked; });
    // WM_SIZING passes a pointer to this rectangle and the listener corrects it in place, so it is
    // declared outside the hook and read after the run.
    RECT proposed{100, 100, 1100, 900};
    application.onFrame = [&](CTestEngine& engine, int frame) {
      if (frame == 2) {
        if (c.shift) window.Backend().InjectMessage(WM_KEYDOWN, VK_SHIFT, 0);
        engine.OnMessage(GetMainWindowHandle(), WM_SIZING, c.edge, reinterpret_cast<LPARAM>(&proposed));
        RequestExit();
      }
    };
    application.Run();
    EXPECT_EQ(proposed.left, c.expected.left) << c.name;
    EXPECT_EQ(proposed.top, c.expected.top) << c.name;
    EXPECT_EQ(proposed.right, c.expected.right) << c.name;
    EXPECT_EQ(proposed.bottom, c.expected.bottom) << c.name;
  }
}

}  // namespace
}  // namespace kvq
