// gtest first: the X11 headers beneath FLTK define names that gtest uses.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/extensions/scrnsaver.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/main_window.h"
#include "platform/fltk_backend.h"
#include "platform/sjis_utf8.h"
#include "platform/window.h"
#include "resources/menus.h"
#include "tests/display/window_names.h"
#include "tests/display/window_pixels.h"
#include "tests/support/game_window_config.h"

namespace kvq {
namespace {

void PumpFor(int passes) {
  for (int pass = 0; pass < passes; ++pass) {
    PumpWaitingMessages();
    Fl::wait(0.05);
  }
}

// Pumps until the condition holds or 5 s have passed: a loaded X server takes its time to map,
// resize and expose, and a fixed number of passes then reads the window too early.
template <typename Condition>
void PumpUntil(Condition holds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!holds() && std::chrono::steady_clock::now() < deadline) PumpFor(1);
}



// The game's window, 800 x 600 under its menu bar, shown.
bool OpenGameWindow(CMainWindow& window) {
  CWindowConfig config = test::GameWindowConfig();
  config.style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  config.menuId = kGameMenuId;
  if (window.Create(config) != 0) return false;
  window.Show(true);
  window.Attach();
  return true;
}

TEST(FltkWindowTest, ShowsTheGameWindowWithItsMenuBarAndPicture) {
  SetWindowBackend(std::make_unique<CFltkBackend>());
  {
    CMainWindow window;
    ASSERT_TRUE(OpenGameWindow(window));

    ShowFlatPicture(window, 0xFFC02010);
    Fl_Window* shown = Fl::first_window();
    ASSERT_NE(shown, nullptr);
    PumpUntil([shown] { return shown->visible() != 0; });
    ASSERT_TRUE(shown->visible());
    PumpUntil([shown] { return ShownPixel(*shown, 799, CFltkBackend::kMenuBarHeight + 599) == 0xC02010u; });
    EXPECT_STREQ(shown->xclass(), "QD47_GAME");
    EXPECT_EQ(shown->w(), 800);
    EXPECT_EQ(shown->h(), 600 + CFltkBackend::kMenuBarHeight);
    RECT client;
    ASSERT_TRUE(GetClientRect(window.GetHandle(), client));
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
    EXPECT_EQ(ShownPixel(*shown, 400, CFltkBackend::kMenuBarHeight + 300), 0xC02010u);
    EXPECT_EQ(ShownPixel(*shown, 799, CFltkBackend::kMenuBarHeight + 599), 0xC02010u);
    EXPECT_NE(ShownPixel(*shown, 400, 2), 0xC02010u) << "the menu bar lies above the picture";

    // Full screen: the window covers the screen, the bar is parked above its
    // top edge and the 800 x 600 picture is scaled up to the 1024 x 768 screen.
    window.SetFullScreen(true, 800, 600);
    PumpUntil([shown] { return shown->w() == 1024 && shown->h() == 768; });
    ShowFlatPicture(window, 0xFFC02010);
    PumpUntil([shown] { return ShownPixel(*shown, 1020, 764) == 0xC02010u && ShownPixel(*shown, 400, 2) == 0xC02010u; });
    EXPECT_EQ(shown->w(), 1024);
    EXPECT_EQ(shown->h(), 768);
    EXPECT_EQ(ShownPixel(*shown, 400, 2), 0xC02010u);
    EXPECT_EQ(ShownPixel(*shown, 1020, 764), 0xC02010u);
    window.SetFullScreen(false, 0, 0);
    PumpUntil([shown] { return shown->w() == 800; });
    EXPECT_EQ(shown->w(), 800);
    EXPECT_EQ(shown->h(), 600 + CFltkBackend::kMenuBarHeight);

    // A resizable window takes another client size; the window reports it back.
    window.SetFixedSize(false);
    EXPECT_EQ(window.SetClientSize(640, 480), 0);
    PumpUntil([shown] { return shown->w() == 640; });
    EXPECT_EQ(shown->w(), 640);
    EXPECT_EQ(shown->h(), 480 + CFltkBackend::kMenuBarHeight);
    EXPECT_EQ(window.SyncClientSize(), 0);
  }
  SetWindowBackend(nullptr);
  EXPECT_EQ(Fl::first_window(), nullptr);
}

// The aspect the window manager is asked to keep, as "x:y+base height"; empty when none is asked.
std::string AspectHint(Fl_Window& window) {
  XSizeHints* hints = XAllocSizeHints();
  long supplied = 0;
  std::string aspect;
  if (XGetWMNormalHints(fl_display, fl_xid(&window), hints, &supplied) != 0 && (hints->flags & PAspect) != 0) {
    aspect = std::to_string(hints->min_aspect.x) + ":" + std::to_string(hints->min_aspect.y) + "+" +
             std::to_string((hints->flags & PBaseSize) != 0 ? hints->base_height : -1);
    if (hints->max_aspect.x != hints->min_aspect.x || hints->max_aspect.y != hints->min_aspect.y) aspect += "?";
  }
  XFree(hints);
  return aspect;
}

// A resizable window in a window asks for 4:3 above its menu bar; a fixed
// size or full screen asks for no aspect.
TEST(FltkWindowTest, ResizableWindowAsksTheWindowManagerForFourToThree) {
  SetWindowBackend(std::make_unique<CFltkBackend>());
  {
    CMainWindow window;
    ASSERT_TRUE(OpenGameWindow(window));
    PumpFor(5);
    Fl_Window* shown = Fl::first_window();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(AspectHint(*shown), "");
    window.SetFixedSize(false);
    PumpFor(2);
    EXPECT_EQ(AspectHint(*shown), "4:3+" + std::to_string(CFltkBackend::kMenuBarHeight));
    EXPECT_EQ(window.SetClientSize(640, 480), 0);
    PumpFor(5);
    EXPECT_EQ(AspectHint(*shown), "4:3+" + std::to_string(CFltkBackend::kMenuBarHeight)) << "kept over a resize";
    window.SetFullScreen(true, 800, 600);
    PumpFor(5);
    EXPECT_EQ(AspectHint(*shown), "");
    window.SetFullScreen(false, 0, 0);
    PumpFor(5);
    EXPECT_EQ(AspectHint(*shown), "4:3+" + std::to_string(CFltkBackend::kMenuBarHeight));
    window.SetFixedSize(true);
    PumpFor(2);
    EXPECT_EQ(AspectHint(*shown), "");
  }
  SetWindowBackend(nullptr);
}

// The display's switch between window and full screen reads the picture point under the pointer
// before and puts the pointer back over it after; the X server moves the real pointer.
TEST(FltkWindowTest, ThePointerKeepsItsPointOfThePictureAcrossASwitch) {
  SetWindowBackend(std::make_unique<CFltkBackend>());
  {
    CMainWindow window;
    ASSERT_TRUE(OpenGameWindow(window));
    PumpUntil([] { return Fl::first_window() != nullptr && Fl::first_window()->visible() != 0; });
    PumpFor(5);
    POINT windowed{400, 300};
    ASSERT_TRUE(ClientToScreen(window.GetHandle(), windowed));
    ASSERT_TRUE(SetCursorPos(windowed.x, windowed.y));
    struct Case {
      const char* switchTo;
      bool fullScreen;
      POINT expected;
    };
    // The 1024 x 768 screen shows the picture 1.28 times as large, without bars.
    for (const Case& c : {Case{"full screen", true, POINT{512, 384}}, Case{"window", false, windowed}}) {
      SCOPED_TRACE(c.switchTo);
      double x = 0;
      double y = 0;
      ASSERT_TRUE(window.GetCursorPicturePoint(x, y));
      EXPECT_DOUBLE_EQ(x, 400);
      EXPECT_DOUBLE_EQ(y, 300);
      if (c.fullScreen) window.RememberWindowPosition();
      window.SetFullScreen(c.fullScreen, 800, 600);
      window.PutCursorOverPicturePoint(x, y);
      int shownX = 0;
      int shownY = 0;
      PumpUntil([&] {
        Fl::get_mouse(shownX, shownY);
        return shownX == c.expected.x && shownY == c.expected.y;
      });
      EXPECT_EQ(shownX, c.expected.x);
      EXPECT_EQ(shownY, c.expected.y);
    }
  }
  SetWindowBackend(nullptr);
}

// In a window and in full screen the window has its title (readable from _NET_WM_NAME and from
// WM_NAME) and its class.
TEST(FltkWindowTest, TheWindowIsNamedInAWindowAndInFullScreen) {
  SetWindowBackend(std::make_unique<CFltkBackend>());
  {
    const std::string title = "パヴァーヌ 体験版";
    CMainWindow window;
    CWindowConfig config = test::GameWindowConfig();
    config.title = Utf8ToSjis(title);
    config.style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    ASSERT_EQ(window.Create(config), 0);
    window.Show(true);
    window.Attach();
    for (const bool fullScreen : {false, true, false}) {
      SCOPED_TRACE(fullScreen ? "full screen" : "window");
      window.SetFullScreen(fullScreen, 800, 600);
      Fl_Window* shown = Fl::first_window();
      ASSERT_NE(shown, nullptr);
      PumpUntil([&] { return shown->shown() && shown->visible(); });
      const Window xid = fl_xid(shown);
      XClassHint classHint{};
      ASSERT_NE(XGetClassHint(fl_display, xid, &classHint), 0);
      EXPECT_STREQ(classHint.res_class, "QD47_GAME");
      XFree(classHint.res_name);
      XFree(classHint.res_class);
      EXPECT_EQ(Utf8Property(xid, "_NET_WM_NAME"), title);
      EXPECT_EQ(DecodedWindowName(xid), title);
    }
  }
  SetWindowBackend(nullptr);
}

// The saver of the X server as another client sees it.
int ScreenSaverState(Display* display) {
  XScreenSaverInfo* info = XScreenSaverAllocInfo();
  XScreenSaverQueryInfo(display, DefaultRootWindow(display), info);
  const int state = info->state;
  XFree(info);
  return state;
}

// With a saver that starts after one idle second, the suspended saver stays off; released,
// it starts.
TEST(FltkWindowTest, ASuspendedScreenSaverDoesNotStartUntilReleased) {
  ASSERT_TRUE(OpenToolkitDisplay());
  Display* observer = XOpenDisplay(nullptr);
  ASSERT_NE(observer, nullptr);
  int timeout = 0;
  int interval = 0;
  int blanking = 0;
  int exposures = 0;
  XGetScreenSaver(observer, &timeout, &interval, &blanking, &exposures);
  {
    CFltkBackend backend;
    backend.SetScreenSaverSuspended(true);
    XSetScreenSaver(observer, 1, 0, PreferBlanking, AllowExposures);
    XForceScreenSaver(observer, ScreenSaverReset);
    XSync(observer, False);
    // Nothing to wait for while it is held off: three times its timeout pass.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_EQ(ScreenSaverState(observer), ScreenSaverOff);
    backend.SetScreenSaverSuspended(false);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ScreenSaverState(observer) != ScreenSaverOn && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(ScreenSaverState(observer), ScreenSaverOn) << "the saver starts once released";
  }
  XSetScreenSaver(observer, timeout, interval, blanking, exposures);
  XForceScreenSaver(observer, ScreenSaverReset);
  XCloseDisplay(observer);
}

}  // namespace
}  // namespace kvq
