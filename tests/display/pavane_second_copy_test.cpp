// gtest first: the X11 headers define names that gtest uses.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace kvq {
namespace {

bool WaitUntil(const std::function<bool()>& condition, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// Copies of the real Pavane in folders of their own, each beside an archive
// (empty: the game then stops at its load error box, over its shown window).
class PavaneCopies : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(m_display, nullptr);
    std::random_device seed;
    m_folder = std::filesystem::temp_directory_path() / ("kvq-pavane-" + std::to_string(seed()));
    for (const char* copy : {"a", "b"}) {
      std::filesystem::create_directories(m_folder / copy);
      std::filesystem::copy_file(KVQ_PAVANE_PROGRAM, m_folder / copy / "Pavane");
      std::ofstream(m_folder / copy / "demo.dat");
    }
  }

  void TearDown() override {
    for (const pid_t pid : m_started) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (m_display != nullptr) XCloseDisplay(m_display);
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }

  std::string ProgramOf(const char* copy) const { return (m_folder / copy / "Pavane").string(); }

  pid_t Start(const char* copy) {
    const std::string program = ProgramOf(copy);
    char* arguments[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, arguments, environ) != 0) return -1;
    m_started.push_back(pid);
    return pid;
  }

  // The top-level windows, bottom of the stack first.
  std::vector<Window> TopLevelWindows() {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count);
    std::vector<Window> windows(children, children + count);
    if (children != nullptr) XFree(children);
    return windows;
  }

  // The window that names program in its program property; 0 when none.
  Window FindGameWindow(const std::string& program) {
    const Atom property = XInternAtom(m_display, "_KVQ_PROGRAM", False);
    for (const Window window : TopLevelWindows()) {
      XTextProperty text{};
      if (XGetTextProperty(m_display, window, &text, property) == 0) continue;
      const bool named = text.value != nullptr && program == reinterpret_cast<const char*>(text.value);
      if (text.value != nullptr) XFree(text.value);
      if (named) return window;
    }
    return 0;
  }

  bool IsShown(Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(m_display, window, &attributes) != 0 && attributes.map_state == IsViewable;
  }

  // The shown top-level window on top of all others.
  Window TopWindow() {
    const std::vector<Window> windows = TopLevelWindows();
    for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
      if (IsShown(*window)) return *window;
    }
    return 0;
  }

  static int WaitForExit(pid_t pid, int seconds) {
    int status = -1;
    const bool ended = WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, seconds);
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  Display* m_display = XOpenDisplay(nullptr);
  std::filesystem::path m_folder;
  std::vector<pid_t> m_started;
};

TEST_F(PavaneCopies, ASecondCopyBringsTheFirstCopysWindowToTheFrontAndEnds) {
  ASSERT_GT(Start("a"), 0);
  Window first = 0;
  ASSERT_TRUE(WaitUntil([&] { return (first = FindGameWindow(ProgramOf("a"))) != 0 && IsShown(first); }, 20));
  // Hidden away (no window manager runs: unmapped) and under the first copy's load error box.
  XUnmapWindow(m_display, first);
  XSync(m_display, False);
  ASSERT_TRUE(WaitUntil([&] { return !IsShown(first); }, 5));
  ASSERT_NE(TopWindow(), first);

  const pid_t second = Start("a");
  ASSERT_GT(second, 0);
  EXPECT_EQ(WaitForExit(second, 20), 0) << "the second copy ends";
  EXPECT_TRUE(WaitUntil([&] { return IsShown(first) && TopWindow() == first; }, 5)) << "shown and raised";

  // A copy at another path is another program: it starts.
  const pid_t other = Start("b");
  ASSERT_GT(other, 0);
  EXPECT_TRUE(WaitUntil([&] { return FindGameWindow(ProgramOf("b")) != 0; }, 20));
  EXPECT_EQ(waitpid(other, nullptr, WNOHANG), 0) << "still running";
}

}  // namespace
}  // namespace kvq
