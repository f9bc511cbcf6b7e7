/*
 * Drives the DirectDraw display against a headless window backend and checks mode switching,
 * scaling, mouse mapping and partial presents. Tests that need a window pass a lambda to
 * RunInApplication, which executes it inside the application's main loop. There the lambda creates
 * a display, changes mode, paints the back picture and presents it. Results are read back from the
 * backend as shown pixels, a growing list of presented rectangles and the cursor position. Mouse
 * checks inject a press and see which coordinates a listener receives after messages are pumped.
 */
#include "graphics/direct_draw_display.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "foundation/application.h"
#include "graphics/blit_kernels.h"
#include "graphics/image32.h"
#include "graphics/rect_fills.h"
#include "platform/window.h"
#include "resources/menus.h"
#include "tests/support/headless_window.h"

namespace kvq {
namespace {

constexpr int kMenu = CHeadlessBackend::kMenuBarHeight;

// Runs the test's body as the main loop of a game-like application, so that
// the display finds the current application's window.
class LoopApplication : public CApplication {
 public:
  explicit LoopApplication(std::function<void(CMainWindow&)> body) : m_body(std::move(body)) {}

 protected:
  // The base call comes first so that the settings below override its defaults. The full-screen
  // checks rely on the window having a menu, since they expect its top edge at -kMenu.
  int Configure(CWindowConfig& config) override {
    CApplication::Configure(config);
    config.className = "QD47_GAME";
    config.style |= WS_MAXIMIZEBOX;
    config.menuId = kGameMenuId;
    return 0;
  }
  void MainLoop() override { m_body(GetMainWindow()); }

 private:
  std::function<void(CMainWindow&)> m_body;
};

class DisplayTest : public testing::Test {
 protected:
  // A failing ASSERT inside the body returns from the lambda only, so the application still shuts
  // down in the normal way and Run can still return 0.
  void RunInApplication(const std::function<void(CMainWindow&)>& body) {
    LoopApplication application(body);
    ASSERT_EQ(application.Run(), 0);
  }

  // The position a button press at (x, y) of the client area reaches the listeners with.
  POINT PressAt(CMainWindow& window, int x, int y) {
    struct Recorder : CMessageListener {
      // The start value lies outside any position the tests expect, so a press that never arrives
      // shows up as a mismatch.
      POINT seen{-9999, -9999};
      int OnMessage(HWND, UINT message, WPARAM, LPARAM lParam) override {
        if (message == WM_RBUTTONDOWN) seen = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        return 0;
      }
    } recorder;
    window.GetListeners().Add(&recorder, -1);
    m_backend.InjectMouse(WM_RBUTTONDOWN, x, y);
    PumpWaitingMessages();
    // The recorder is a local object, so it must leave the listener list before this function
    // returns.
    window.GetListeners().Remove(&recorder);
    return recorder.seen;
  }

  // Rows follow one another without gaps, so the pixel index is y * width + x, in client
  // coordinates rather than picture coordinates.
  uint32_t Shown(int x, int y) const {
    return m_backend.GetClientPicture()[size_t(y) * size_t(m_backend.GetPictureWidth()) + size_t(x)];
  }

  // Must stay declared before m_backend, whose initializer calls into it.
  CHeadlessWindowScope m_scope;
  CHeadlessBackend& m_backend = m_scope.Backend();
};

TEST_F(DisplayTest, VirtualModesExistWhileTheDisplayServiceDoes) {
  EXPECT_FALSE(IsDisplayModeAvailable(800, 600, 32)) << "no holder yet";
  {
    const CDirectDrawHolder holder;
    for (const int bits : {16, 24, 32}) EXPECT_TRUE(IsDisplayModeAvailable(800, 600, bits)) << bits;
    EXPECT_FALSE(IsDisplayModeAvailable(800, 600, 8));
    EXPECT_FALSE(IsDisplayModeAvailable(1024, 768, 32));
    CDirectDrawDisplay display(800, 600);
    // Starts with five entries to show that EnumModes resizes the vector to the three modes found
    // instead of just filling it.
    std::vector<CDisplayModeDesc> modes(5);
    display.EnumModes(modes);
    ASSERT_EQ(modes.size(), 3u);
    for (size_t i = 0; i < modes.size(); ++i) {
      EXPECT_EQ(modes[i].width, 800);
      EXPECT_EQ(modes[i].height, 600);
      EXPECT_EQ(modes[i].bitsPerPixel, 16 + 8 * int(i));
    }
  }
  EXPECT_FALSE(IsDisplayModeAvailable(800, 600, 32)) << "the last holder is gone";
}

// A plain TEST without the fixture, so no headless backend is set up.
TEST(DisplayWithoutBackendTest, ModeChangeWithoutTheServiceReturnsOne) {
  CDirectDrawDisplay display(800, 600);
  EXPECT_EQ(GetCurrentDisplay(), &display);
  EXPECT_EQ(display.ChangeMode(true, 640, 480, 0), CDirectDrawDisplay::kChangeNoDirectDraw);
  // The requested size is stored even though the change failed, and a depth of 0 becomes 16. There
  // is still no back picture to draw on.
  EXPECT_EQ(display.GetWidth(), 640);
  EXPECT_EQ(display.GetBitsPerPixel(), 16);
  EXPECT_EQ(display.GetBackPicture(), nullptr);
  EXPECT_FALSE(display.IsSwitchPending());
  std::vector<CDisplayModeDesc> modes(2);
  display.EnumModes(modes);
  EXPECT_TRUE(modes.empty());
}

TEST_F(DisplayTest, FullScreenScalesThePictureToTheDesktopWithBarsAndMapsTheMouse) {
  m_backend.SetScreenSize(1920, 1080);
  RunInApplication([&](CMainWindow& window) {
    {
      CDirectDrawDisplay display(800, 600);
      // Zero width and height keep the 800x600 given to the constructor, and zero bits give 16.
      EXPECT_EQ(display.ChangeMode(true, 0, 0, 0), CDirectDrawDisplay::kChangeOk);
      EXPECT_TRUE(display.IsFullScreen());
      EXPECT_TRUE(IsFullScreen());
      EXPECT_EQ(display.GetBitsPerPixel(), 16);
      EXPECT_FALSE(display.IsSwitchPending());
      ASSERT_NE(display.GetBackPicture(), nullptr);
      EXPECT_EQ(display.GetBackPicture()->GetPixel(799, 599), 0u) << "made anew, black";
      RECT outer;
      GetWindowRect(window.GetHandle(), outer);
      EXPECT_EQ(outer.left, 0);
      // The menu bar sits just above the visible screen, which leaves the client area covering the
      // whole desktop.
      EXPECT_EQ(outer.top, -kMenu);
      EXPECT_EQ(outer.right, 1920);
      EXPECT_EQ(outer.bottom, 1080);

      // 1.8 times as large, centred between bars 240 pixels wide.
      int x = 0;
      int y = 0;
      window.GetPictureOffset(x, y);
      EXPECT_EQ(x, 240);
      EXPECT_EQ(y, 0);
      PumpWaitingMessages();
      // The scale is the smaller of 1920/800 = 2.4 and 1080/600 = 1.8, and the bars are (1920 -
      // 800 * 1.8) / 2 = 240 wide. The press therefore maps to (1140 - 240) / 1.8 = 500 and 540 /
      // 1.8 = 300.
      const POINT centre = PressAt(window, 240 + 900, 540);
      EXPECT_EQ(centre.x, 500);
      EXPECT_EQ(centre.y, 300);
      // The last shown pixel must stay inside the picture: (1679 - 240) / 1.8 is 799.4, which
      // gives 799.
      const POINT corner = PressAt(window, 1679, 1079);
      EXPECT_EQ(corner.x, 799);
      EXPECT_EQ(corner.y, 599);
      // Positions on a bar are not clamped: (60 - 240) / 1.8 = -100.
      const POINT bar = PressAt(window, 60, 0);
      EXPECT_EQ(bar.x, -100) << "left of the picture";

      FillImage(*display.GetBackPicture(), 0xFFC02010);
      display.Present(nullptr);
      EXPECT_EQ(Shown(1000, 500), 0xFFC02010u);
      EXPECT_EQ(Shown(240, 0), 0xFFC02010u);
      EXPECT_EQ(Shown(1679, 1079), 0xFFC02010u);
      EXPECT_EQ(Shown(239, 500), 0xFF000000u);
      EXPECT_EQ(Shown(1680, 500), 0xFF000000u);
      const RECT last = m_backend.GetPresentedRects().back();
      EXPECT_EQ(last.left, 240);
      EXPECT_EQ(last.right, 1680);
      EXPECT_EQ(last.bottom, 1080);

      // The bar pulled down keeps the picture at the screen's top and the mouse on it.
      m_backend.SetCursorPos(POINT{500, 2});
      window.UpdateMenuBar();
      window.GetPictureOffset(x, y);
      // Showing the bar pushes the client area down by kMenu, so the picture starts that far above
      // the client's origin.
      EXPECT_EQ(y, -kMenu);
      PumpWaitingMessages();
      const POINT under = PressAt(window, 240 + 900, 540 - kMenu);
      EXPECT_EQ(under.y, 300);
    }
    EXPECT_FALSE(IsFullScreen()) << "the display leaves full screen when it goes";
    EXPECT_EQ(GetCurrentDisplay(), nullptr);
  });
}

TEST_F(DisplayTest, TheCursorKeepsItsPointOfThePictureAcrossASwitch) {
  m_backend.SetScreenSize(1920, 1080);
  RunInApplication([&](CMainWindow& window) {
    CDirectDrawDisplay display(800, 600);
    ASSERT_EQ(display.ChangeMode(false, 800, 600, 32), CDirectDrawDisplay::kChangeOk);
    POINT client{400, 300};
    ASSERT_TRUE(ClientToScreen(window.GetHandle(), client));
    // ClientToScreen converts in place, so this is already the screen position. It is kept because
    // the way back to a window must restore exactly this point.
    const POINT windowed = client;
    m_backend.SetCursorPos(windowed);
    struct Case {
      const char* switchTo;
      bool fullScreen;
      POINT expected;
    };
    // Full screen shows the picture 1.8 times as large between bars 240 pixels wide.
    for (const Case& c : {Case{"full screen", true, POINT{240 + 720, 540}}, Case{"window", false, windowed}}) {
      // The cases depend on their order: the second starts from the full-screen mode and cursor
      // position that the first one left.
      SCOPED_TRACE(c.switchTo);
      ASSERT_EQ(display.ChangeMode(c.fullScreen, 800, 600, 32), CDirectDrawDisplay::kChangeOk);
      EXPECT_EQ(m_backend.GetCursorPos().x, c.expected.x);
      EXPECT_EQ(m_backend.GetCursorPos().y, c.expected.y);
    }
  });
}

TEST_F(DisplayTest, PresentingCopiesOnlyTheDirtyRectangles) {
  RunInApplication([&](CMainWindow& window) {
    CDirectDrawDisplay display(800, 600);
    ASSERT_EQ(display.ChangeMode(false, 800, 600, 32), CDirectDrawDisplay::kChangeOk);
    EXPECT_FALSE(display.IsFullScreen());
    FillImage(*display.GetBackPicture(), 0xFF336699);
    // The backend's list may already hold entries from the mode change, so the new ones are
    // counted from here.
    const size_t before = m_backend.GetPresentedRects().size();
    // One rectangle lies inside the picture, one crosses its right and bottom edges, and one
    // starts beyond its width of 800. The last must add no entry.
    const CIntRect dirty[] = {{10, 20, 40, 60}, {700, 500, 900, 700}, {900, 0, 950, 10}};
    for (const CIntRect& r : dirty) display.Present(&r);
    const std::vector<RECT>& presented = m_backend.GetPresentedRects();
    ASSERT_EQ(presented.size(), before + 2) << "a rectangle outside the picture shows nothing";
    EXPECT_EQ(presented[before].left, 10);
    EXPECT_EQ(presented[before].bottom, 60);
    EXPECT_EQ(presented[before + 1].left, 700);
    EXPECT_EQ(presented[before + 1].right, 800) << "only the part inside the picture";
    EXPECT_EQ(presented[before + 1].bottom, 600);
    EXPECT_EQ(Shown(15, 25), 0xFF336699u);
    EXPECT_EQ(Shown(5, 25), 0u) << "outside the dirty rectangles nothing was copied";

    // At twice the size each rectangle is scaled.
    window.SetClientSize(1600, 1200);
    display.Present(&dirty[0]);
    const RECT scaled = m_backend.GetPresentedRects().back();
    EXPECT_EQ(scaled.left, 20);
    EXPECT_EQ(scaled.top, 40);
    EXPECT_EQ(scaled.right, 80);
    EXPECT_EQ(scaled.bottom, 120);
    EXPECT_EQ(Shown(50, 100), 0xFF336699u);
  });
}

TEST_F(DisplayTest, ScaledWindowShowsThePictureSmoothlyStretched) {
  RunInApplication([&](CMainWindow& window) {
    CDirectDrawDisplay display(800, 600);
    ASSERT_EQ(display.ChangeMode(false, 800, 600, 32), CDirectDrawDisplay::kChangeOk);
    CImage32& picture = *display.GetBackPicture();
    for (int y = 0; y < 600; ++y) {
      // Red follows the column and blue the row, so a stretch that is shifted or swaps its axes
      // gives different colours.
      for (int x = 0; x < 800; ++x) picture.GetRow(y)[x] = 0xFF000000u | uint32_t(x % 256) << 16 | uint32_t(y % 256);
    }
    window.SetClientSize(1600, 1200);
    const CIntRect dirty{100, 50, 300, 150};
    display.Present(&dirty);
    const RECT presented = m_backend.GetPresentedRects().back();
    EXPECT_EQ(presented.left, 200);
    EXPECT_EQ(presented.top, 100);
    EXPECT_EQ(presented.right, 600);
    EXPECT_EQ(presented.bottom, 300);
    CImage32 expected;
    expected.Create(1600, 1200);
    // The reference stretches the whole picture at once. A partial present must match it pixel for
    // pixel, so its sampling has to line up with the full stretch and not restart at the dirty
    // rectangle.
    StretchImageSmooth(expected, nullptr, picture, nullptr, nullptr);
    for (int y = 100; y < 300; y += 7) {
      for (int x = 200; x < 600; x += 5) ASSERT_EQ(Shown(x, y), expected.GetPixel(x, y)) << x << "," << y;
    }
    EXPECT_EQ(Shown(199, 100), 0u) << "nothing beside the rectangle";
  });
}

// QueryDesktopColorDepth measures and stores the depth, while GetDesktopColorDepth returns the
// stored value. A change of the screen's depth is therefore unseen until the next query.
TEST_F(DisplayTest, DesktopDepthIsMeasuredOnceAndAgainOnRequest) {
  m_backend.SetScreenBitsPerPixel(24);
  EXPECT_EQ(QueryDesktopColorDepth(), 24);
  m_backend.SetScreenBitsPerPixel(16);
  EXPECT_EQ(GetDesktopColorDepth(), 24) << "kept from the last measurement";
  EXPECT_EQ(QueryDesktopColorDepth(), 16);
  EXPECT_EQ(GetDesktopColorDepth(), 16);
}

TEST(PutPixelTest, WritesInsideThePictureOnly) {
  CImage32 picture;
  picture.CreateFilled(2, 2, 0);
  PutPixel(picture, 1, 1, 0xFFFFFFFF);
  // Without a bounds check, x = 2 in row 0 of a picture two pixels wide would land on (0, 1), one
  // of the pixels tested below.
  PutPixel(picture, 2, 0, 0xFFFFFFFF);
  PutPixel(picture, -1, 0, 0xFFFFFFFF);
  EXPECT_EQ(picture.GetPixel(1, 1), 0xFFFFFFFFu);
  // The OR is zero only if all three pixels are still zero.
  EXPECT_EQ(picture.GetPixel(0, 0) | picture.GetPixel(1, 0) | picture.GetPixel(0, 1), 0u);
}

}  // namespace
}  // namespace kvq
