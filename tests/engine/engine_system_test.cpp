#include "engine/engine_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/screen.h"
#include "engine/system_config.h"
#include "foundation/application.h"
#include "foundation/error_box.h"
#include "platform/window.h"
#include "tests/support/headless_window.h"
#include "script/runtime/frame_timing.h"
#include "tests/support/manual_clock.h"
#include "tests/support/time_critical_reset.h"

namespace kvq {
namespace {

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
    m_times.push_back(ms);
    m_hook(static_cast<int>(m_times.size()));
  }

 private:
  std::vector<uint32_t>& m_times;
  FrameHook m_hook;
};

class CTestEngine : public CEngineSystem {
 public:
  CTestEngine(std::vector<uint32_t>& times, CTimedScreen::FrameHook hook, CManualClock& clock)
      : m_times(times), m_hook(std::move(hook)), m_clock(clock) {}

 protected:
  // The limiter's last milliseconds spin on the clock, which stands still here.
  void PaceFrame() override {
    m_clock.Advance(kPeriod);
    if (onPace) onPace(++m_passes);
  }

 public:
  std::function<void(int pass)> onPace;

 protected:
  void StartFirstScreen() override { GetScreenStack().Start(std::make_unique<CTimedScreen>(m_times, m_hook)); }

 private:
  std::vector<uint32_t>& m_times;
  CTimedScreen::FrameHook m_hook;
  CManualClock& m_clock;
  int m_passes = 0;
};

// Runs a test engine inside a real application on the headless window.
class CEngineApplication : public CApplication {
 public:
  explicit CEngineApplication(CManualClock& clock) : m_clock(clock) {}
  std::function<void(CTestEngine&, int)> onFrame = [](CTestEngine&, int) {};
  std::function<void(int pass)> onPace;
  std::vector<uint32_t> times;
  std::vector<UINT> engineMessages;

 protected:
  int Configure(CWindowConfig& config) override {
    CApplication::Configure(config);
    config.className = "QD47_GAME";
    return 0;
  }
  void MainLoop() override {
    CTestEngine* running = nullptr;
    CTestEngine engine(times, [this, &running](int frame) { onFrame(*running, frame); }, m_clock);
    running = &engine;
    engine.onPace = onPace;
    engine.Run();
  }
  int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message >= WM_ENGINE_CONFIG_CHANGED && message <= WM_ENGINE_SCREENMODE_CHANGING) {
      engineMessages.push_back(message);
    }
    return CApplication::OnMessage(window, message, wParam, lParam);
  }

 private:
  CManualClock& m_clock;
};

class EngineSystemTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetErrorBoxFlags();
    SystemConfigValues values = GetSystemConfig().GetValues();
    SetSystemConfigDefaults(values);
    values.IsUseSound = false;
    GetSystemConfig().SetValues(values);
  }
  void TearDown() override {
    SystemConfigValues values = GetSystemConfig().GetValues();
    SetSystemConfigDefaults(values);
    GetSystemConfig().SetValues(values);
  }

  template <typename Change>
  static void Configure(Change change) {
    SystemConfigValues values = GetSystemConfig().GetValues();
    change(values);
    GetSystemConfig().SetValues(values);
  }

  CHeadlessWindowScope m_window;
  CManualClock m_clock{100000};
  CEngineApplication m_application{m_clock};
};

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
  const std::vector<UINT> expected = {WM_ENGINE_CONFIG_CHANGED, WM_ENGINE_SCREENMODE_CHANGING,
                                      WM_ENGINE_SCREENMODE_CHANGED, WM_ENGINE_CONFIG_CHANGED,
                                      WM_ENGINE_SCREENMODE_CHANGING, WM_ENGINE_SCREENMODE_CHANGED};
  EXPECT_EQ(m_application.engineMessages, expected);
}

TEST_F(EngineSystemTest, AnInactiveWindowWithAutoPauseStandsStillAndCountsTheFirstFrameBackAs17) {
  ASSERT_TRUE(GetSystemConfig().IsAutoPause());
  // A stale screen stays black and is never redrawn on activation; the mark lasts for the process.
  if (IsScreenStale()) GTEST_SKIP() << "an earlier test in this process marked the screen stale";
  m_application.onPace = [&](int pass) {
    if (pass == 2) m_window.Backend().InjectMessage(WM_ACTIVATE, WA_INACTIVE, 0);
    if (pass == 9) m_window.Backend().InjectMessage(WM_ACTIVATE, WA_ACTIVE, 0);
    if (pass == 15) RequestExit();
  };
  m_application.Run();
  const std::vector<uint32_t> expected = {17, kPeriod, 17, kPeriod, kPeriod, kPeriod, kPeriod, kPeriod};
  EXPECT_EQ(m_application.times, expected) << "passes 3 to 9 update nothing";
}

TEST_F(EngineSystemTest, AnInactiveWindowKeepsUpdatingInTheTimeCriticalMode) {
  ASSERT_TRUE(GetSystemConfig().IsAutoPause());
  if (IsScreenStale()) GTEST_SKIP() << "an earlier test in this process marked the screen stale";
  test::CTimeCriticalReset reset;
  SetTimeCritical(true);
  m_application.onPace = [&](int pass) {
    if (pass == 2) m_window.Backend().InjectMessage(WM_ACTIVATE, WA_INACTIVE, 0);
    if (pass == 9) m_window.Backend().InjectMessage(WM_ACTIVATE, WA_ACTIVE, 0);
    if (pass == 15) RequestExit();
  };
  m_application.Run();
  EXPECT_EQ(m_application.times.size(), 15u) << "every pass updates";
}

TEST_F(EngineSystemTest, AStillScreenPresentsOnlyItsFirstFrame) {
  size_t presentedAfterFirst = 0;
  m_application.onFrame = [&](CTestEngine&, int frame) {
    if (frame == 2) presentedAfterFirst = m_window.Backend().GetPresentedRects().size();
    if (frame == 30) RequestExit();
  };
  m_application.Run();
  EXPECT_GT(presentedAfterFirst, 0u);
  EXPECT_EQ(m_window.Backend().GetPresentedRects().size(), presentedAfterFirst)
      << "frames without changes copy nothing to the window";
}

struct ExitCase {
  const char* name;
  bool askFirst;
  int answer;       // of the exit question, when it is asked
  bool ends;        // the close ends the main loop
};

TEST_F(EngineSystemTest, TheCloseBoxAsksTheExitQuestionWhenTheSettingSaysSo) {
  const ExitCase cases[] = {
      {"answered No", true, IDNO, false},
      {"answered Yes", true, IDYES, true},
      {"not asked", false, 0, true},
  };
  for (const ExitCase& c : cases) {
    CHeadlessWindowScope window;
    CEngineApplication application(m_clock);
    Configure([&](SystemConfigValues& values) { values.IsValidExitDialog = c.askFirst; });
    if (c.askFirst) window.Backend().AddMessageBoxAnswer(c.answer);
    application.onFrame = [&](CTestEngine&, int frame) {
      if (frame == 3) window.Backend().InjectMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
      if (frame == 12) RequestExit();
    };
    application.Run();
    const auto& boxes = window.Backend().GetMessageBoxes();
    if (c.askFirst) {
      ASSERT_EQ(boxes.size(), 1u) << c.name;
      EXPECT_EQ(boxes[0].owner, application.GetMainWindow().GetHandle()) << c.name;
      EXPECT_EQ(boxes[0].type, MB_YESNO | MB_TOPMOST | MB_ICONWARNING | MB_DEFBUTTON2) << c.name << ": No is the default";
      EXPECT_NE(boxes[0].text.find("Pavane"), std::string::npos) << c.name;
    } else {
      EXPECT_TRUE(boxes.empty()) << c.name;
    }
    if (c.ends) {
      EXPECT_LT(application.times.size(), 6u) << c.name;
    } else {
      EXPECT_GE(application.times.size(), 12u) << c.name << ": the game goes on";
    }
  }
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

}  // namespace
}  // namespace kvq
