// gtest first: the X11 headers define names that gtest uses.
#include <gtest/gtest.h>

#include "platform/window_finder.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "foundation/single_instance.h"
#include "tests/support/temp_game_folder.h"

namespace kvq {
namespace {

// Top-level windows of the test's own, made with the class and program
// property that the programs' windows carry.
class WindowFinderTest : public testing::Test {
 protected:
  // The member initializer has already opened the display; a failure here skips the test body but
  // still runs TearDown, hence the null check there.
  void SetUp() override { ASSERT_NE(m_display, nullptr); }
  void TearDown() override {
    if (m_display != nullptr) XCloseDisplay(m_display);
  }

  // The window is created but not mapped, so it exists on the server without being shown. An empty
  // program leaves the property off altogether rather than setting it to empty text.
  Window MakeWindow(const char* className, const std::string& program) {
    const Window window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 64, 48, 0, 0, 0);
    XClassHint hint{const_cast<char*>(className), const_cast<char*>(className)};
    XSetClassHint(m_display, window, &hint);
    if (!program.empty()) {
      // With format 8 the length counts bytes, and the terminating null is not stored.
      XChangeProperty(m_display, window, XInternAtom(m_display, kProgramPropertyName, False),
                      XInternAtom(m_display, "UTF8_STRING", False), 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(program.data()), int(program.size()));
    }
    // Waits until the server has handled the requests, so that other connections can find the
    // window with its class and property.
    XSync(m_display, False);
    return window;
  }

  bool IsShown(Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(m_display, window, &attributes) != 0 && attributes.map_state == IsViewable;
  }

  // The mapping is asked for elsewhere and may arrive late, so this polls every 20 ms for up to 5
  // s and then looks once more.
  bool BecomesShown(Window window) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!IsShown(window) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return IsShown(window);
  }

  Display* m_display = XOpenDisplay(nullptr);
};

TEST_F(WindowFinderTest, FindsByClassAndByTheProgramTheWindowNames) {
  const Window unnamed = MakeWindow("QD47_GAME", "");
  const Window game = MakeWindow("QD47_GAME", "/games/a/Pavane");
  const Window tool = MakeWindow("QD47PX_CONFIG", "");
  CWindowFinder finder;
  EXPECT_EQ(finder.Find("/games/a/Pavane", "QD47_GAME"), game);
  EXPECT_EQ(finder.Find("/games/b/Pavane", "QD47_GAME"), 0u) << "another copy's window";
  // The class fits, but this window carries no program property, so a search that names a program
  // passes it over.
  EXPECT_EQ(finder.Find("/games/a/Pavane", "QD47PX_CONFIG"), 0u);
  EXPECT_EQ(finder.Find("", "QD47PX_CONFIG"), tool);
  // An empty program matches by class alone: both game windows qualify, and the one made first is
  // returned.
  EXPECT_EQ(finder.Find("", "QD47_GAME"), unnamed) << "the first of the class";
  EXPECT_EQ(finder.Find("", "QD47_NONE"), 0u);
  XDestroyWindow(m_display, unnamed);
  XDestroyWindow(m_display, game);
  XDestroyWindow(m_display, tool);
  XSync(m_display, False);
}

// Knobset's rule: a second copy brings a dialog of its class forward,
// whichever program shows it.
TEST_F(WindowFinderTest, ASecondCopyOfTheToolShowsTheDialogOfItsClass) {
  CTempGameFolder folder;  // the lock files' folder stays the test's
  const char* previous = std::getenv("XDG_RUNTIME_DIR");
  // Copied because the setenv below may invalidate the pointer from getenv.
  const std::string restore = previous != nullptr ? previous : "";
  setenv("XDG_RUNTIME_DIR", folder.GetPath().c_str(), 1);
  const Window dialog = MakeWindow("QD47PX_CONFIG", "");
  {
    CSingleInstance first("QD47PX_CONFIG", false);
    ASSERT_TRUE(first.IsFirstInstance());
    // MakeWindow never maps the dialog and the first instance leaves it hidden, so its showing
    // below comes from the second instance.
    EXPECT_FALSE(IsShown(dialog));
    CSingleInstance second("QD47PX_CONFIG", false);
    EXPECT_FALSE(second.IsFirstInstance());
    EXPECT_TRUE(BecomesShown(dialog));
  }
  XDestroyWindow(m_display, dialog);
  XSync(m_display, False);
  // Runs after both instances have left their scope; a variable that was unset or empty before
  // ends up unset.
  restore.empty() ? unsetenv("XDG_RUNTIME_DIR") : setenv("XDG_RUNTIME_DIR", restore.c_str(), 1);
}

}  // namespace
}  // namespace kvq
