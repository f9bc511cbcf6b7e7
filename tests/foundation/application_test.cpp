/*
 * Runs the application object from start to end against a headless window backend and checks what
 * it did and what it left behind. A scripted subclass writes the name of each step into a vector,
 * returns whatever result the test chose and hands its main loop to a lambda. Tests set those
 * fields first, call Run, then compare the recorded steps, Run's return code and the window state
 * held by the backend. The backend also collects message boxes, so the owner window of error boxes
 * can be checked without a screen.
 */
#include "foundation/application.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "foundation/error_box.h"
#include "foundation/exception.h"
#include "platform/sjis_utf8.h"
#include "platform/window.h"
#include "tests/support/headless_window.h"

namespace kvq {
namespace {

// An application whose steps the test scripts.
class TestApplication : public CApplication {
 public:
  // In the three results zero means go on and a nonzero value refuses the step: a refused
  // Configure or Initialize ends Run early, a refused QueryClose keeps the window open.
  int configureResult = 0;
  int initializeResult = 0;
  int queryCloseResult = 0;
  bool keepBaseConfiguration = false;
  std::function<void(TestApplication&)> loop;
  std::vector<std::string> steps;

 protected:
  int Configure(CWindowConfig& config) override {
    steps.push_back("Configure");
    // The base fills in its defaults first, so the test replaces just the title and class name and
    // keeps the base size and style.
    CApplication::Configure(config);
    if (!keepBaseConfiguration) {
      // Configuration text is handed over in Shift_JIS; the backend reports it in UTF-8, which is
      // why a later check compares with the plain literal.
      config.title = Utf8ToSjis("パヴァーヌ");
      config.className = "QD47_GAME";
    }
    return configureResult;
  }
  int Initialize() override {
    // The step text carries whether the main window already exists, so a single comparison of the
    // vector proves both the call order and that the window is created before Initialize.
    steps.push_back(IsWindow(GetMainWindow().GetHandle()) ? "Initialize with window" : "Initialize");
    return initializeResult;
  }
  void MainLoop() override {
    steps.push_back("MainLoop");
    if (loop) loop(*this);
  }
  int QueryClose() override {
    steps.push_back("QueryClose");
    return queryCloseResult;
  }
  int Terminate() override {
    steps.push_back("Terminate");
    return 0;
  }
};

// Sees what passes the window and the application.
class Recorder : public CMessageListener {
 public:
  int OnMessage(HWND, UINT message, WPARAM, LPARAM) override {
    messages.push_back(message);
    return 0;
  }
  std::vector<UINT> messages;
};

class ApplicationTest : public testing::Test {
 protected:
  // The "do not show again" flags outlive a test, so a Yes answered in one test would silence the
  // boxes of the next one unless they are cleared on both sides.
  void SetUp() override { ResetErrorBoxFlags(); }
  void TearDown() override { ResetErrorBoxFlags(); }

  // The order of these members matters: m_backend is bound from m_scope, and since members are
  // destroyed in reverse, the application with its window goes away while the headless backend
  // still exists.
  CHeadlessWindowScope m_scope;
  CHeadlessBackend& m_backend = m_scope.Backend();
  TestApplication m_application;
};

TEST_F(ApplicationTest, RefusedConfigurationEndsBeforeAnyWindow) {
  m_application.configureResult = 1;
  EXPECT_EQ(m_application.Run(), 1);
  EXPECT_FALSE(m_backend.IsOpen());
  EXPECT_EQ(m_application.steps, std::vector<std::string>{"Configure"});
}

// Run answers with its own code 3, not with the 7 that Initialize returned. Terminate is not
// called on this path, and the application is no longer current although its window still exists.
TEST_F(ApplicationTest, RefusedInitializationLeavesTheWindowHiddenAndUnattached) {
  m_application.initializeResult = 7;
  EXPECT_EQ(m_application.Run(), 3);
  EXPECT_EQ(m_application.steps, (std::vector<std::string>{"Configure", "Initialize with window"}));
  EXPECT_TRUE(m_backend.IsOpen());
  EXPECT_FALSE(m_backend.IsVisible());
  EXPECT_EQ(GetWindowUserData(m_application.GetMainWindow().GetHandle()), nullptr);
  EXPECT_EQ(GetCurrentApplication(), nullptr);
}

TEST_F(ApplicationTest, BaseConfigurationNamesAPlainApplication) {
  m_application.keepBaseConfiguration = true;
  // No loop function is set, so MainLoop returns at once and Run completes normally; the window
  // outlives Run, which lets its client size be read afterwards.
  EXPECT_EQ(m_application.Run(), 0);
  EXPECT_EQ(m_backend.GetParams().title, "Application");
  EXPECT_EQ(m_backend.GetParams().className, "APPLICATION");
  EXPECT_EQ(m_backend.GetParams().style, 0xCA0000u);
  int width = 0;
  int height = 0;
  m_application.GetMainWindow().GetClientSize(width, height);
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
}

TEST_F(ApplicationTest, RunsInOrderAndEndsOnACloseRequest) {
  Recorder recorder;
  HWND handleInLoop = nullptr;
  m_application.loop = [&](TestApplication& application) {
    handleInLoop = GetMainWindowHandle();
    EXPECT_EQ(GetCurrentApplication(), &application);
    AddMessageListener(&recorder, 0);  // behind the window and the application
    // A posted message waits in the queue until PumpMessages takes it out, so the close request is
    // handled inside the pump and not on this line.
    PostMessage(handleInLoop, WM_CLOSE, 0, 0);
    int passes = 0;
    while (application.PumpMessages()) ++passes;
    // The very first pump handles WM_CLOSE, gets 0 from QueryClose, and reports the end of the
    // run, so the loop body is not entered once.
    EXPECT_EQ(passes, 0);
  };
  // Constructing the application does not make it current, so there is no main window to report
  // before Run.
  EXPECT_EQ(GetMainWindowHandle(), nullptr);
  EXPECT_EQ(m_application.Run(), 0);
  EXPECT_EQ(m_application.steps,
            (std::vector<std::string>{"Configure", "Initialize with window", "MainLoop", "QueryClose", "Terminate"}));
  EXPECT_NE(handleInLoop, nullptr);
  EXPECT_EQ(m_backend.GetParams().title, "パヴァーヌ");
  EXPECT_TRUE(m_backend.IsVisible());
  // The new window's geometry, then WM_DESTROY, which reaches everyone. The
  // application answers WM_CLOSE, so later listeners never see it.
  EXPECT_EQ(recorder.messages, (std::vector<UINT>{WM_MOVE, WM_SIZE, WM_DESTROY}));
  EXPECT_EQ(GetMainWindowHandle(), nullptr);
  EXPECT_EQ(GetCurrentApplication(), nullptr);
  EXPECT_TRUE(IsWindow(handleInLoop)) << "the window lives as long as the application object";
}

// Closing from the system menu asks QueryClose as well. The answer 1 keeps the window and the pump
// going, and it takes Quit to make the next pump return false. QueryClose is found at index 3
// because Configure, Initialize and MainLoop come before it.
TEST_F(ApplicationTest, RefusedCloseKeepsRunningUntilQuit) {
  m_application.queryCloseResult = 1;
  m_application.loop = [&](TestApplication& application) {
    PostMessage(GetMainWindowHandle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(application.PumpMessages());
    EXPECT_TRUE(IsWindow(GetMainWindowHandle()));
    application.Quit();
    EXPECT_FALSE(application.PumpMessages());
  };
  EXPECT_EQ(m_application.Run(), 0);
  EXPECT_EQ(m_application.steps[3], "QueryClose");
}

TEST_F(ApplicationTest, ZeroClientSizeIsNotShownButStillFocusedAndAttached) {
  struct : TestApplication {
    int Configure(CWindowConfig& config) override {
      TestApplication::Configure(config);
      config.clientWidth = 0;
      config.clientHeight = 0;
      config.style = WS_CAPTION;
      return 0;
    }
  } application;
  // The listener is registered by pointer and still receives WM_DESTROY after the loop has
  // returned, so it has to live until Run is over.
  Recorder recorder;
  application.loop = [&](TestApplication&) {
    AddMessageListener(&recorder, 0);
    PostMessage(GetMainWindowHandle(), 0x8001, 0, 0);
    PumpWaitingMessages();
  };
  EXPECT_EQ(application.Run(), 0);
  EXPECT_FALSE(m_backend.IsVisible());
  EXPECT_TRUE(m_backend.IsFocused());
  // Compared with the window of normal size, WM_SIZE is absent. WM_DESTROY arrives although
  // nothing asked for a close, since Run itself takes the window down once the loop returns.
  EXPECT_EQ(recorder.messages, (std::vector<UINT>{WM_MOVE, 0x8001, WM_DESTROY}));
}

// The failure boxes are owned by the main window while an application runs,
// and leave the screen stale behind them.
TEST_F(ApplicationTest, ErrorBoxesAreOwnedByTheMainWindowAndEndTheRun) {
  HWND window = nullptr;
  // The single scripted answer goes to the load-error box, where Yes lets the program continue, so
  // the fatal error after it is reached.
  m_backend.AddMessageBoxAnswer(IDYES);
  m_application.loop = [&](TestApplication&) {
    window = GetMainWindowHandle();
    ShowLoadError(10000, 1, 0);
    RaiseFatalError(10222, 229, 0x57, "System Error", Utf8ToSjis("ウィンドウクラスの登録に失敗しました"));
  };
  EXPECT_THROW(m_application.Run(), CException_Internal);
  EXPECT_TRUE(IsScreenStale());
  const auto& boxes = m_backend.GetMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].owner, window);
  EXPECT_EQ(boxes[0].caption, "Pavane - Load Error");
  EXPECT_EQ(boxes[0].type, MB_YESNO | MB_ICONWARNING | MB_SETFOREGROUND);
  EXPECT_EQ(boxes[1].owner, window);
  EXPECT_EQ(boxes[1].caption, "Pavane - System Error");
  EXPECT_EQ(boxes[1].type, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
  EXPECT_EQ(boxes[1].text,
            "ウィンドウクラスの登録に失敗しました\n以下のエラーコードをサポートまでご報告ください\n\n"
            "Code: QD47PX-1.0-10222-229 [00000057]\n\n処理の続行が不可能なためプログラムを強制終了します");
  // Run has no chance to clear the current application when an exception passes through it; the
  // destructor does so, as the lifetime test below shows.
  EXPECT_EQ(GetCurrentApplication(), &m_application) << "an exception leaves the application current";
}

// The fixture's application exists here but was not run, so it is not current and the box gets no
// owner.
TEST_F(ApplicationTest, BoxesWithoutAnApplicationHaveNoOwner) {
  ShowSaveErrorForPath(10000, 2, 0, "UserData/Config.ini");
  ASSERT_EQ(m_backend.GetMessageBoxes().size(), 1u);
  EXPECT_EQ(m_backend.GetMessageBoxes()[0].owner, nullptr);
  EXPECT_EQ(m_backend.GetMessageBoxes()[0].caption, "Pavane - Save Error");
}

// Written without the fixture because the application has to be destroyed in the middle of the
// test, while the headless scope around it stays alive.
TEST(ApplicationLifetimeTest, DestroyedApplicationIsNoLongerCurrent) {
  CHeadlessWindowScope scope;
  {
    TestApplication application;
    application.loop = [](TestApplication&) { throw CException_Internal(); };
    EXPECT_THROW(application.Run(), CException_Internal);
    EXPECT_NE(GetMainWindowHandle(), nullptr);
  }
  EXPECT_EQ(GetCurrentApplication(), nullptr);
  EXPECT_EQ(GetMainWindowHandle(), nullptr);
}

}  // namespace
}  // namespace kvq
