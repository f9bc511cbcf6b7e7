// gtest first: the X11 headers beneath FLTK define names that gtest uses.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <thread>
#include <vector>

#include "foundation/main_window.h"
#include "platform/fltk_backend.h"
#include "platform/window.h"
#include "resources/menus.h"
#include "tests/display/window_pixels.h"
#include "tests/support/game_window_config.h"

extern char** environ;

namespace kvq {
namespace {

constexpr uint32_t kPictureColour = 0xC02010;

template <typename Condition>
bool WaitUntil(Condition holds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!holds()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    PumpWaitingMessages();
    Fl::wait(0.05);
  }
  return true;
}

struct CGeometry {
  int x;
  int y;
  int width;
  int height;
  bool operator==(const CGeometry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const CGeometry& g) {
  return out << g.width << "x" << g.height << "+" << g.x << "+" << g.y;
}

// Where the X server shows the window: its top-left on the screen and its size.
CGeometry ScreenGeometry(Fl_Window& window) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(fl_display, fl_xid(&window), &attributes);
  int x = 0;
  int y = 0;
  Window child = 0;
  XTranslateCoordinates(fl_display, fl_xid(&window), DefaultRootWindow(fl_display), 0, 0, &x, &y, &child);
  return CGeometry{x, y, attributes.width, attributes.height};
}



// The window manager has taken the window into a frame of its own.
bool IsFramed(Fl_Window& window) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(fl_display, fl_xid(&window), &root, &parent, &children, &count) == 0) return false;
  if (children != nullptr) XFree(children);
  return parent != root;
}

bool HasState(Fl_Window& window, const char* stateName) {
  const Atom wanted = XInternAtom(fl_display, stateName, False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(fl_display, fl_xid(&window), XInternAtom(fl_display, "_NET_WM_STATE", False), 0, 64, False,
                         XA_ATOM, &type, &format, &count, &after, &data) != Success ||
      data == nullptr) {
    return false;
  }
  const auto* atoms = reinterpret_cast<const Atom*>(data);
  bool found = false;
  for (unsigned long i = 0; format == 32 && i < count; ++i) found = found || atoms[i] == wanted;
  XFree(data);
  return found;
}

// What a task bar or pager sends when the user maximises a window there.
void RequestMaximise(Display* display, Window window) {
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = window;
  request.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
  request.xclient.format = 32;
  request.xclient.data.l[0] = 1;  // add
  request.xclient.data.l[1] = long(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
  request.xclient.data.l[2] = long(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
  request.xclient.data.l[3] = 2;  // from a pager
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
  XFlush(display);
}

class CSystemCommandRecorder : public CMessageListener {
 public:
  int OnMessage(HWND, UINT message, WPARAM wParam, LPARAM) override {
    if (message == WM_SYSCOMMAND) commands.push_back(wParam & 0xFFF0);
    return 0;
  }
  std::vector<WPARAM> commands;
};

// openbox manages the tests' display (1280 x 1024, another shape than the
// picture's) for the whole suite; it starts before the toolkit first asks
// which window manager runs.
class OpenboxWindowTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_display = XOpenDisplay(nullptr);
    if (s_display == nullptr) return;
    char program[] = "openbox";
    char noSession[] = "--sm-disable";
    char* arguments[] = {program, noSession, nullptr};
    if (posix_spawnp(&s_openbox, "openbox", nullptr, nullptr, arguments, environ) != 0) {
      s_openbox = -1;
      return;
    }
    // openbox manages the display once it frames a window mapped after its start.
    const Window probe = XCreateSimpleWindow(s_display, DefaultRootWindow(s_display), 0, 0, 10, 10, 0, 0, 0);
    XMapWindow(s_display, probe);
    XFlush(s_display);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!s_managing && std::chrono::steady_clock::now() < deadline && waitpid(s_openbox, nullptr, WNOHANG) == 0) {
      Window root = 0;
      Window parent = 0;
      Window* children = nullptr;
      unsigned int count = 0;
      XQueryTree(s_display, probe, &root, &parent, &children, &count);
      if (children != nullptr) XFree(children);
      s_managing = parent != root;
      if (!s_managing) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    XDestroyWindow(s_display, probe);
    XSync(s_display, False);
  }

  static void TearDownTestSuite() {
    if (s_openbox > 0) {
      kill(s_openbox, SIGTERM);
      waitpid(s_openbox, nullptr, 0);
    }
    if (s_display != nullptr) XCloseDisplay(s_display);
  }

  void SetUp() override {
    ASSERT_NE(s_display, nullptr) << "no X display";
    if (s_openbox < 0) GTEST_SKIP() << "openbox is not installed (scripts/setup-deps installs it)";
    ASSERT_TRUE(s_managing) << "openbox did not take the display";
    SetWindowBackend(std::make_unique<CFltkBackend>());
  }

  void TearDown() override { SetWindowBackend(nullptr); }

  // The game's window with its menu bar, shown and taken in by the window manager.
  Fl_Window* OpenGameWindow(CMainWindow& window, bool lockedSize) {
    CWindowConfig config = test::GameWindowConfig();
    config.style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    config.menuId = kGameMenuId;
    if (window.Create(config) != 0) return nullptr;
    window.Show(true);
    window.Attach();
    window.SetFixedSize(lockedSize);
    Fl_Window* shown = Fl::first_window();
    if (shown == nullptr || !WaitUntil([&] { return shown->visible() && IsFramed(*shown); })) return nullptr;
    return shown;
  }

  static inline Display* s_display = nullptr;
  static inline pid_t s_openbox = -1;
  static inline bool s_managing = false;
};

// The picture scaled by 1.6 to 1280 x 960 fills the width, with black bars of 32 rows above
// and below; whether the window's size is locked or not, and back in a window the window has
// its own size again.
TEST_F(OpenboxWindowTest, FullScreenFillsTheScreenWithTheLetterboxedPictureAndComesBack) {
  for (const bool locked : {true, false}) {
    SCOPED_TRACE(locked ? "size locked" : "size free");
    CMainWindow window;
    Fl_Window* shown = OpenGameWindow(window, locked);
    ASSERT_NE(shown, nullptr);
    const CGeometry windowed{0, 0, 800, 600 + CFltkBackend::kMenuBarHeight};
    EXPECT_EQ(ScreenGeometry(*shown).width, windowed.width);

    window.SetFullScreen(true, 800, 600);
    const CGeometry screen{0, 0, 1280, 1024};
    EXPECT_TRUE(WaitUntil([&] { return ScreenGeometry(*shown) == screen; })) << ScreenGeometry(*shown);
    ShowFlatPicture(window, 0xFF000000u | kPictureColour);
    EXPECT_TRUE(WaitUntil([&] { return ShownPixel(*shown, 640, 512) == kPictureColour; }));
    const struct {
      int x;
      int y;
      uint32_t colour;
    } points[] = {{640, 16, 0}, {2, 33, kPictureColour}, {1277, 990, kPictureColour}, {640, 1008, 0}};
    for (const auto& p : points) EXPECT_EQ(ShownPixel(*shown, p.x, p.y), p.colour) << p.x << "," << p.y;

    window.SetFullScreen(false, 0, 0);
    EXPECT_TRUE(WaitUntil([&] {
      const CGeometry now = ScreenGeometry(*shown);
      return now.width == windowed.width && now.height == windowed.height && !HasState(*shown, "_NET_WM_STATE_FULLSCREEN");
    })) << ScreenGeometry(*shown);
  }
}

// A maximise asked of the window manager (here from a pager) reaches the game as its maximise
// command, which it answers with full screen; the window itself never stays maximised.
TEST_F(OpenboxWindowTest, AMaximiseRequestBecomesTheMaximiseCommandAndIsTakenBack) {
  CMainWindow window;
  Fl_Window* shown = OpenGameWindow(window, false);
  ASSERT_NE(shown, nullptr);
  CSystemCommandRecorder recorder;
  window.GetListeners().Add(&recorder, 10);
  RequestMaximise(s_display, fl_xid(shown));
  EXPECT_TRUE(WaitUntil([&] {
    const CGeometry now = ScreenGeometry(*shown);
    return !recorder.commands.empty() && !HasState(*shown, "_NET_WM_STATE_MAXIMIZED_VERT") &&
           !HasState(*shown, "_NET_WM_STATE_MAXIMIZED_HORZ") && now.width == 800 &&
           now.height == 600 + CFltkBackend::kMenuBarHeight;
  })) << ScreenGeometry(*shown);
  EXPECT_EQ(recorder.commands, std::vector<WPARAM>{SC_MAXIMIZE});
  window.GetListeners().Remove(&recorder);
}

}  // namespace
}  // namespace kvq
