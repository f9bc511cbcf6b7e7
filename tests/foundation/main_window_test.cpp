/*
 * Runs a CMainWindow on a headless back end, where the tests inject input, move the cursor and
 * read back what the window did to its rectangle, style, menu and picture. Injected messages wait
 * for Pump, which first forgets what was recorded and then dispatches. The recorder then holds
 * what the window let through to its listeners, so results must be read before the next Pump.
 * Expected positions rest on a 1024 x 768 screen and an 800 x 600 picture, the client size at
 * which nothing is scaled.
 */
#include "foundation/main_window.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/exception.h"
#include "platform/window.h"
#include "resources/menus.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/game_window_config.h"
#include "tests/support/headless_window.h"

namespace kvq {
namespace {

// On this back end the window rectangle is larger than the client area by this height alone; the
// caption in the style adds nothing.
constexpr int kMenu = CHeadlessBackend::kMenuBarHeight;

// Sees what passes the window's own handling.
class Recorder : public CMessageListener {
 public:
  int OnMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam) override {
    // The window handle is dropped, so only the message and its two parameters can be compared.
    messages.push_back(MSG{nullptr, message, wParam, lParam});
    return 0;
  }
  std::vector<MSG> messages;
};

CWindowConfig GameConfig() {
  CWindowConfig config = test::GameWindowConfig();
  config.style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  config.menuId = kGameMenuId;
  return config;
}

class MainWindowTest : public testing::Test {
 protected:
  // The recorder is added last, and the closing Pump works off the messages left from creating and
  // showing the window, so they do not mix with what a test injects.
  void SetUp() override {
    ASSERT_EQ(m_window.Create(GameConfig()), 0);
    m_window.Show(true);
    m_window.Attach();
    m_window.GetListeners().Add(&m_recorder, -1);
    Pump();
  }

  void Pump() {
    m_recorder.messages.clear();
    PumpWaitingMessages();
  }

  // The position a click at (x, y) of the client area reaches the listeners with.
  POINT ClickAt(int x, int y, UINT message = WM_LBUTTONDOWN) {
    // Works off messages still waiting, such as those of a resize just before, so that the click
    // is the only one recorded below.
    Pump();
    m_backend.InjectMouse(message, x, y);
    Pump();
    EXPECT_EQ(m_recorder.messages.size(), 1u);
    // A missing click has already failed the check above; the impossible position spares a call of
    // back() on an empty vector and fails the caller's comparison too.
    if (m_recorder.messages.empty()) return POINT{-9999, -9999};
    const LPARAM lParam = m_recorder.messages.back().lParam;
    // These macros keep the sign of the 16-bit halves, which the case with a click at -9, -7
    // depends on.
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  }

  RECT WindowRect() {
    RECT rect;
    GetWindowRect(m_window.GetHandle(), rect);
    return rect;
  }

  // Members are built in this order and destroyed in reverse: the back end has to be there before
  // m_backend refers to it, and has to outlive the window.
  CHeadlessWindowScope m_scope;
  CHeadlessBackend& m_backend = m_scope.Backend();
  CMainWindow m_window;
  Recorder m_recorder;
};

TEST_F(MainWindowTest, CreatesTheWindowCentredWithItsMenuBarAboveTheClientArea) {
  EXPECT_EQ(m_backend.GetParams().className, "QD47_GAME");
  EXPECT_EQ(m_backend.GetParams().title, "Pavane");
  EXPECT_TRUE(m_backend.IsVisible());
  EXPECT_TRUE(m_backend.IsFocused());
  EXPECT_TRUE(m_backend.IsMenuAttached());
  const RECT rect = WindowRect();
  // Centring puts the left edge at 112. The menu bar counts towards the height being centred,
  // which moves the top up by half of it.
  EXPECT_EQ(rect.left, (1024 - 800) / 2);
  EXPECT_EQ(rect.top, (768 - 600 - kMenu) / 2);
  EXPECT_EQ(rect.right - rect.left, 800);
  EXPECT_EQ(rect.bottom - rect.top, 600 + kMenu);
  int width = 0;
  int height = 0;
  m_window.GetDisplaySize(width, height);
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
}

TEST_F(MainWindowTest, MousePositionsAreRescaledToThePicture) {
  // A position is divided by client size over picture size, and the fraction is cut off towards
  // zero: 1023 / 1.28 = 799.2 gives 799, and -9 / 2 = -4.5 gives -4, not -5.
  const struct {
    int clientWidth, clientHeight, x, y, pictureX, pictureY;
  } cases[] = {
      {800, 600, 400, 300, 400, 300},   {1600, 1200, 800, 600, 400, 300}, {1024, 768, 512, 384, 400, 300},
      {1024, 768, 1023, 767, 799, 599}, {400, 300, 100, 50, 200, 100},    {1600, 1200, -9, -7, -4, -3},
  };
  for (const auto& c : cases) {
    m_window.SetClientSize(c.clientWidth, c.clientHeight);
    const POINT picture = ClickAt(c.x, c.y);
    EXPECT_EQ(picture.x, c.pictureX) << c.clientWidth << "x" << c.clientHeight << " at " << c.x;
    EXPECT_EQ(picture.y, c.pictureY) << c.clientWidth << "x" << c.clientHeight << " at " << c.y;
  }
}

TEST_F(MainWindowTest, DoubleClicksAndFullScreenPositionsPassUnchanged) {
  m_window.SetClientSize(1600, 1200);
  // At this size a single click at 800, 600 would arrive as 400, 300; the double click keeps its
  // client position.
  const POINT doubleClick = ClickAt(800, 600, WM_LBUTTONDBLCLK);
  EXPECT_EQ(doubleClick.x, 800);
  EXPECT_EQ(doubleClick.y, 600);
  m_window.SetFullScreen(true, 1024, 768);
  double scaleX = 0;
  double scaleY = 0;
  m_window.GetMouseScale(scaleX, scaleY);
  EXPECT_EQ(scaleX, 1.0);
  EXPECT_EQ(scaleY, 1.0);
  const POINT click = ClickAt(800, 600, WM_RBUTTONDOWN);
  EXPECT_EQ(click.x, 800);
  EXPECT_EQ(click.y, 600);
}

TEST_F(MainWindowTest, ClickThatActivatedTheWindowIsConsumed) {
  // Only the first button-down after an activation by click is swallowed. Its button-up and the
  // next button-down pass, so three of the four messages are recorded.
  m_backend.InjectMessage(WM_ACTIVATE, WA_CLICKACTIVE, 0);
  m_backend.InjectMouse(WM_LBUTTONDOWN, 10, 10);
  m_backend.InjectMouse(WM_LBUTTONUP, 10, 10);
  m_backend.InjectMouse(WM_LBUTTONDOWN, 10, 10);
  Pump();
  ASSERT_EQ(m_recorder.messages.size(), 3u);
  EXPECT_EQ(m_recorder.messages[0].message, WM_ACTIVATE);
  EXPECT_EQ(m_recorder.messages[1].message, WM_LBUTTONUP);
  EXPECT_EQ(m_recorder.messages[2].message, WM_LBUTTONDOWN);
  EXPECT_TRUE(m_window.IsActive());
}

TEST_F(MainWindowTest, ActivationByKeyboardOrProgramConsumesNothing) {
  m_backend.InjectMessage(WM_ACTIVATE, WA_ACTIVE, 0);
  m_backend.InjectMouse(WM_RBUTTONDOWN, 10, 10);
  Pump();
  EXPECT_EQ(m_recorder.messages.size(), 2u);
  // The high word of wParam is the minimised flag. With it set, even WA_CLICKACTIVE leaves the
  // window inactive and the following click is not consumed.
  m_backend.InjectMessage(WM_ACTIVATE, MAKEWPARAM(WA_CLICKACTIVE, 1), 0);  // minimised: not active
  m_backend.InjectMouse(WM_MBUTTONDOWN, 10, 10);
  Pump();
  EXPECT_EQ(m_recorder.messages.size(), 2u);
  EXPECT_FALSE(m_window.IsActive());
}

TEST_F(MainWindowTest, RepeatedMousePositionIsDroppedAndKeepsTheKeyboardFlag) {
  m_backend.InjectMouse(WM_MOUSEMOVE, 10, 10);
  m_backend.InjectMessage(WM_KEYDOWN, VK_RETURN, 1);
  Pump();
  EXPECT_TRUE(m_window.IsKeyboardInput());
  // The same position as the last move, so it counts as no movement: it is neither passed on nor
  // allowed to clear the flag the key press set.
  m_backend.InjectMouse(WM_MOUSEMOVE, 10, 10);
  m_backend.InjectMessage(WM_CHAR, 13, 1);
  m_backend.InjectMouse(WM_LBUTTONUP, 30, 30);
  Pump();
  ASSERT_EQ(m_recorder.messages.size(), 2u) << "the repeated move goes no further";
  EXPECT_EQ(m_recorder.messages[0].message, WM_CHAR);
  EXPECT_TRUE(m_window.IsKeyboardInput()) << "characters and button-ups leave the flag";
  m_backend.InjectMouse(WM_MOUSEMOVE, 11, 10);
  Pump();
  EXPECT_EQ(m_recorder.messages.size(), 1u);
  EXPECT_FALSE(m_window.IsKeyboardInput());
  m_backend.InjectMessage(WM_SYSKEYUP, VK_F10, 1);
  m_backend.InjectMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
  Pump();
  EXPECT_FALSE(m_window.IsKeyboardInput());
}

TEST_F(MainWindowTest, ClientSizeKeepsTheScalingBufferAndWindowInStep) {
  double scaleX = 0;
  double scaleY = 0;
  m_window.GetMouseScale(scaleX, scaleY);
  EXPECT_EQ(scaleX, 1.0) << "no buffer at 800 x 600";
  EXPECT_EQ(m_window.SetClientSize(1024, 768), 0);
  m_window.GetMouseScale(scaleX, scaleY);
  // 1024 / 800 and 768 / 600 are both 1.28, which a double cannot hold exactly, hence the tolerant
  // comparison here and the exact one for 1.0.
  EXPECT_DOUBLE_EQ(scaleX, 1.28);
  EXPECT_DOUBLE_EQ(scaleY, 1.28);
  const RECT rect = WindowRect();
  EXPECT_EQ(rect.right - rect.left, 1024);
  EXPECT_EQ(rect.bottom - rect.top, 768 + kMenu);
  EXPECT_EQ(m_window.SetClientSize(800, 600), 0);
  m_window.GetMouseScale(scaleX, scaleY);
  EXPECT_EQ(scaleX, 1.0) << "the buffer is released at 800 x 600";
  // Negative sides become 0. The variables below start at -1 so that a 0 read back must have been
  // written by the call.
  EXPECT_EQ(m_window.SetClientSize(-5, -7), 0);
  int width = -1;
  int height = -1;
  m_window.GetClientSize(width, height);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  m_window.GetMouseScale(scaleX, scaleY);
  EXPECT_EQ(scaleX, 1.0) << "no buffer for an empty client area";
}

// An absurd size is capped, and a buffer too large for a picture is simply not made.
TEST_F(MainWindowTest, AbsurdClientSizeIsCappedAndAllocatesNothingHuge) {
  EXPECT_EQ(m_window.SetClientSize(70000, 2000000000), 0);
  int width = 0;
  int height = 0;
  m_window.GetClientSize(width, height);
  EXPECT_EQ(width, CMainWindow::kMaxClientSide);
  EXPECT_EQ(height, CMainWindow::kMaxClientSide);
  double scaleX = 0;
  double scaleY = 0;
  m_window.GetMouseScale(scaleX, scaleY);
  EXPECT_EQ(scaleX, 1.0);
  // The cast comes before the multiplication so that the product is formed in size_t and not in
  // int.
  EXPECT_LE(m_backend.GetClientPicture().size(), size_t(CMainWindow::kMaxClientSide) * CMainWindow::kMaxClientSide);
}

TEST_F(MainWindowTest, ClientSizeOfAMinimisedWindowIsOnlyStored) {
  m_backend.InjectMessage(WM_SIZE, SIZE_MINIMIZED, 0);
  Pump();
  // The result tells the outcomes apart: 0 for done, 2 for a minimised window, whose rectangle
  // stays as it was, and 1 where no window has been created.
  EXPECT_EQ(m_window.SetClientSize(640, 480), 2);
  EXPECT_EQ(WindowRect().right - WindowRect().left, 800);
  EXPECT_EQ(m_window.SyncClientSize(), 2);
  CMainWindow unopened;
  EXPECT_EQ(unopened.SetClientSize(640, 480), 1);
  EXPECT_EQ(unopened.SyncClientSize(), 1);
}

TEST_F(MainWindowTest, SyncAdoptsTheClientSizeTheUserGaveTheWindow) {
  const RECT rect = WindowRect();
  // Resizes behind the back of SetClientSize, as a user dragging the border would. SWP_NOMOVE
  // makes the two zeros before the size meaningless.
  SetWindowPos(m_window.GetHandle(), 0, 0, 1000, 750 + kMenu, SWP_NOMOVE);
  EXPECT_EQ(m_window.SyncClientSize(), 3);
  int width = 0;
  int height = 0;
  m_window.GetClientSize(width, height);
  EXPECT_EQ(width, 1000);
  EXPECT_EQ(height, 750);
  EXPECT_EQ(m_window.SyncClientSize(), 0);
  SetWindowPos(m_window.GetHandle(), 0, 0, rect.right - rect.left, rect.bottom - rect.top, SWP_NOMOVE);
  // A changed size normally gives 3, but the return to 800 x 600 gives 0, just as an unchanged
  // size does. A result of 0 therefore does not prove that nothing changed.
  EXPECT_EQ(m_window.SyncClientSize(), 0) << "back at 800 x 600";
}

TEST_F(MainWindowTest, FullScreenParksTheMenuBarAboveTheScreen) {
  m_window.SetFullScreen(true, 1024, 768);
  EXPECT_TRUE(IsFullScreen());
  EXPECT_EQ(m_backend.GetStyle(), WS_POPUP | WS_SYSMENU);
  RECT rect = WindowRect();
  // The window is taller than the screen by the menu bar. Starting at -kMenu, it hides the bar and
  // lets the client area begin exactly at the screen's top.
  EXPECT_EQ(rect.top, -kMenu);
  EXPECT_EQ(rect.bottom, 768);
  EXPECT_EQ(rect.right, 1024);
  m_backend.SetCursorPos(POINT{500, 2});
  m_window.UpdateMenuBar();
  rect = WindowRect();
  EXPECT_EQ(rect.top, 0) << "the cursor at the top pulls the bar down";
  // The picture stays at the screen's top, under the bar.
  const std::vector<uint32_t> picture(size_t(800) * 600, 0xFF102030);
  // With the bar down, the client area starts kMenu below the screen's top, so the picture has to
  // go to -kMenu in client coordinates to stay where it was.
  m_window.BlitToWindow(0, 0, 800, 600, CPixelView{picture.data(), 800, 600, 800 * 4}, 0, 0);
  EXPECT_EQ(m_backend.GetPresentedRects().back().top, -kMenu);
  m_backend.SetCursorPos(POINT{500, 300});
  m_window.UpdateMenuBar();
  EXPECT_EQ(WindowRect().top, -kMenu);
}

TEST_F(MainWindowTest, MenuLoopHoldsTheBarAndInactiveProgramLosesTheMenu) {
  m_window.SetFullScreen(true, 1024, 768);
  m_backend.SetCursorPos(POINT{500, 300});
  // The cursor is away from the top, so a bar still held by the menu loop after this would show as
  // a top edge other than -kMenu.
  m_backend.ChooseMenuCommand(0);
  Pump();
  EXPECT_EQ(WindowRect().top, -kMenu) << "after the menu loop the bar follows the cursor again";
  m_backend.InjectMessage(WM_ACTIVATEAPP, 0, 0);
  Pump();
  EXPECT_EQ(GetMenu(m_window.GetHandle()), nullptr);
  m_backend.InjectMessage(WM_ACTIVATEAPP, 1, 0);
  Pump();
  EXPECT_NE(GetMenu(m_window.GetHandle()), nullptr);
  EXPECT_EQ(WindowRect().top, -kMenu);
}

TEST_F(MainWindowTest, LeavingFullScreenBringsTheRememberedPositionBackOnScreen) {
  // The cases leave the screen to the right, to the upper left and at the bottom. A window 800
  // wide remembered at x 1014 comes back at 1024 - 800 = 224, the rightmost place where it fits
  // whole.
  const struct {
    int clientWidth, clientHeight, x, y, expectedX, expectedY;
  } cases[] = {
      {800, 600, 1024 - 10, 50, 1024 - 800, 50},
      {700, 525, -700, -40, 0, 0},
      {800, 600, 100, 768 - 5, 100, 768 - 600 - kMenu},
  };
  for (const auto& c : cases) {
    m_window.SetClientSize(c.clientWidth, c.clientHeight);
    ASSERT_EQ(m_window.SetWindowPosition(c.x, c.y), 0);
    m_window.SetFullScreen(true, 1024, 768);
    int x = 0;
    int y = 0;
    // The window itself now stands at the full-screen position; the call has to answer with the
    // windowed one, even where that lies off the screen.
    m_window.GetWindowPosition(x, y);
    EXPECT_EQ(x, c.x) << "full screen reports the remembered position";
    m_window.SetFullScreen(false, 0, 0);
    EXPECT_FALSE(IsFullScreen());
    const RECT rect = WindowRect();
    EXPECT_EQ(rect.left, c.expectedX) << "from x " << c.x;
    EXPECT_EQ(rect.top, c.expectedY) << "from y " << c.y;
    EXPECT_EQ(rect.right - rect.left, c.clientWidth);
    EXPECT_EQ(m_backend.GetStyle(), GameConfig().style);
    EXPECT_TRUE(m_backend.IsVisible());
  }
}

TEST_F(MainWindowTest, MovesAreRememberedOnlyInTheNormalWindowedState) {
  SetWindowPos(m_window.GetHandle(), 30, 40, 0, 0, SWP_NOSIZE);
  Pump();
  m_backend.InjectMessage(WM_SIZE, SIZE_MINIMIZED, 0);
  Pump();
  // Windows parks minimised windows at -32000, -32000. Remembering that as the position would
  // bring the window back out of sight.
  SetWindowPos(m_window.GetHandle(), -32000, -32000, 0, 0, SWP_NOSIZE);
  int x = 0;
  int y = 0;
  m_window.GetWindowPosition(x, y);
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 40);
  EXPECT_EQ(m_window.SetWindowPosition(5, 5), 0) << "does nothing while minimised";
  EXPECT_EQ(WindowRect().left, -32000);
}

TEST_F(MainWindowTest, MouseCaptureIsCountedAndNeverUnbalanced) {
  m_window.BeginMouseCapture();
  m_window.BeginMouseCapture();
  m_window.EndMouseCapture();
  EXPECT_TRUE(m_backend.IsMouseCaptured());
  m_window.EndMouseCapture();
  EXPECT_FALSE(m_backend.IsMouseCaptured());
  // If the count fell to -1 here, the next BeginMouseCapture would only raise it to 0 and the
  // mouse would stay free.
  m_window.EndMouseCapture();  // one too many: ignored
  EXPECT_FALSE(m_window.IsMouseCaptured());
  EXPECT_EQ(GetCapture(), nullptr);
  m_window.BeginMouseCapture();
  EXPECT_TRUE(m_backend.IsMouseCaptured());
  EXPECT_TRUE(m_window.IsMouseCaptured());
  EXPECT_EQ(GetCapture(), m_window.GetHandle());
}

TEST_F(MainWindowTest, WheelNotchesReachTheListenersAsMultiplesOf120) {
  for (const int notches : {1, -1, 3, -2}) {
    Pump();
    m_backend.InjectWheel(notches, 10, 20);
    Pump();
    ASSERT_EQ(m_recorder.messages.size(), 1u) << notches;
    EXPECT_EQ(m_recorder.messages[0].message, UINT(WM_MOUSEWHEEL));
    // The macro reads the high word of wParam as a signed value, so -2 notches compare as -240.
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(m_recorder.messages[0].wParam), notches * 120);
  }
}

TEST_F(MainWindowTest, CursorVisibilityChangesOnlyOnChange) {
  m_window.SetCursorVisible(false);
  EXPECT_FALSE(m_backend.IsCursorShown());
  // Changes the back end without the window knowing. If SetCursorVisible passed on a state it
  // already has, the cursor would be hidden again.
  m_backend.ShowCursor(true);
  m_window.SetCursorVisible(false);
  EXPECT_TRUE(m_backend.IsCursorShown()) << "the same state is not passed on again";
}

TEST_F(MainWindowTest, PictureIsPresentedWhereItBelongs) {
  const std::vector<uint32_t> picture(size_t(800) * 600, 0xFF336699);
  m_window.BlitToWindow(10, 20, 30, 40, CPixelView{picture.data(), 800, 600, 800 * 4}, 10, 20);
  const RECT presented = m_backend.GetPresentedRects().back();
  EXPECT_EQ(presented.left, 10);
  EXPECT_EQ(presented.top, 20);
  EXPECT_EQ(presented.right, 40);
  EXPECT_EQ(presented.bottom, 60);
  // Row 25, column 15 lies inside the rectangle, which covers columns 10 to 39 and rows 20 to 59.
  EXPECT_EQ(m_backend.GetClientPicture()[size_t(25 * 800 + 15)], 0xFF336699u);
}

// The window only says how large the scaled picture is; whoever presents
// draws it (the display, with a smooth stretch) and the window places it.
TEST_F(MainWindowTest, ScaledWindowAsksForThePictureAtItsClientSize) {
  int width = -1;
  int height = -1;
  m_window.GetScaledSize(width, height);
  EXPECT_EQ(width, 0) << "shown at its own size";
  EXPECT_EQ(height, 0);
  m_window.SetClientSize(1600, 1200);
  m_window.GetScaledSize(width, height);
  EXPECT_EQ(width, 1600);
  EXPECT_EQ(height, 1200);
  const std::vector<uint32_t> part(size_t(400) * 200, 0xFF445566);
  // Position and size are already in client pixels and are not scaled again: x 200 stays 200,
  // although the client area is twice as wide as the picture.
  m_window.BlitToWindow(200, 100, 400, 200, CPixelView{part.data(), 400, 200, 400 * 4}, 0, 0);
  const RECT presented = m_backend.GetPresentedRects().back();
  EXPECT_EQ(presented.left, 200);
  EXPECT_EQ(presented.top, 100);
  EXPECT_EQ(presented.right, 600);
  EXPECT_EQ(presented.bottom, 300);
  const std::vector<uint32_t>& shown = m_backend.GetClientPicture();
  // Column 599, row 299 is the last pixel inside, as right and bottom are exclusive; column 199
  // below is the first one outside on the left.
  EXPECT_EQ(shown[size_t(299 * 1600 + 599)], 0xFF445566u);
  EXPECT_EQ(shown[size_t(100 * 1600 + 199)], 0u) << "nothing beside the rectangle";
}

TEST(MainWindowFailureTest, WindowThatCannotBeCreatedIsFatal) {
  // A plain TEST, because the fixture would install a back end. The failure must both show one
  // message box and throw, and the box is recorded here.
  CRecordedMessageBoxes boxes;
  CMainWindow window;  // no back end installed
  EXPECT_THROW(window.Create(GameConfig()), CException_Internal);
  ASSERT_EQ(boxes.GetBoxes().size(), 1u);
  EXPECT_EQ(boxes.GetBoxes()[0].caption, "Pavane - System Error");
  // A find result of 0 means that the text starts with this sentence; the code may stand anywhere
  // after it.
  EXPECT_EQ(boxes.GetBoxes()[0].text.find("ウィンドウの生成に失敗しました\n"), 0u);
  EXPECT_NE(boxes.GetBoxes()[0].text.find("Code: QD47PX-1.0-10222-242 [00000000]"), std::string::npos);
}

}  // namespace
}  // namespace kvq
