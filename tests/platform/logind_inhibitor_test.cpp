#include "platform/logind_inhibitor.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

extern char** environ;

namespace kvq {
namespace {

// The standard output of a command line of the test's own (no outside text in it).
std::string CommandOutput(const std::string& command, int& status) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    status = -1;
    return output;
  }
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  status = pclose(pipe);
  return output;
}

bool WaitFor(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// A private bus that stands for the system bus, with python-dbusmock's login
// manager on it; the tests count the locks the manager holds.
class LogindInhibitorTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* previous = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    m_previousAddress = previous != nullptr ? previous : "";
    int status = 0;
    const std::string started = CommandOutput("dbus-daemon --session --fork --print-address=1 --print-pid=1", status);
    const size_t lineEnd = started.find('\n');
    ASSERT_EQ(status, 0) << "dbus-daemon (scripts/setup-deps installs it)";
    ASSERT_NE(lineEnd, std::string::npos);
    m_busPid = std::stoi(started.substr(lineEnd + 1));
    setenv("DBUS_SYSTEM_BUS_ADDRESS", started.substr(0, lineEnd).c_str(), 1);
    char python[] = "/usr/bin/python3";
    char module[] = "-m";
    char dbusmock[] = "dbusmock";
    char system[] = "--system";
    char templateOption[] = "--template";
    char logind[] = "logind";
    char* arguments[] = {python, module, dbusmock, system, templateOption, logind, nullptr};
    ASSERT_EQ(posix_spawn(&m_mockPid, python, nullptr, nullptr, arguments, environ), 0);
    ASSERT_TRUE(WaitFor([this] { return CountLocks("sleep") == 0; })) << "python3-dbusmock's login manager";
  }

  void TearDown() override {
    if (m_mockPid > 0) {
      kill(m_mockPid, SIGTERM);
      waitpid(m_mockPid, nullptr, 0);
    }
    if (m_busPid > 0) kill(m_busPid, SIGTERM);
    if (m_previousAddress.empty()) {
      unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    } else {
      setenv("DBUS_SYSTEM_BUS_ADDRESS", m_previousAddress.c_str(), 1);
    }
  }

  // The locks of one kind that the manager holds; -1 when it does not answer.
  static int CountLocks(const std::string& what) {
    int status = 0;
    const std::string listing = CommandOutput(
        "dbus-send --system --print-reply --dest=org.freedesktop.login1 /org/freedesktop/login1 "
        "org.freedesktop.login1.Manager.ListInhibitors 2>/dev/null",
        status);
    if (status != 0) return -1;
    int count = 0;
    const std::string entry = "string \"" + what + "\"";
    for (size_t at = listing.find(entry); at != std::string::npos; at = listing.find(entry, at + 1)) ++count;
    return count;
  }

 private:
  std::string m_previousAddress;
  pid_t m_mockPid = -1;
  pid_t m_busPid = -1;
};

TEST_F(LogindInhibitorTest, HoldsABlockingLockWhileWantedAndDropsIt) {
  CLogindInhibitor sleep("sleep", "Pavane", "test");
  sleep.Hold(true);
  EXPECT_TRUE(sleep.IsHeld());
  EXPECT_EQ(CountLocks("sleep"), 1);
  EXPECT_EQ(CountLocks("block"), 1) << "in block mode";
  sleep.Hold(true);
  EXPECT_EQ(CountLocks("sleep"), 1) << "asked once";
  sleep.Hold(false);
  EXPECT_FALSE(sleep.IsHeld());
  EXPECT_TRUE(WaitFor([] { return CountLocks("sleep") == 0; })) << "dropped when no longer wanted";
  sleep.Hold(true);
  EXPECT_EQ(CountLocks("sleep"), 1) << "taken again";
}

TEST_F(LogindInhibitorTest, NeverTakesALockThatIsNotWantedAndDropsItsLockAtTheEnd) {
  {
    CLogindInhibitor idle("idle", "Pavane", "test");
    idle.Hold(false);
    EXPECT_FALSE(idle.IsHeld());
    EXPECT_EQ(CountLocks("idle"), 0);
    idle.Hold(true);
    EXPECT_EQ(CountLocks("idle"), 1);
  }
  EXPECT_TRUE(WaitFor([] { return CountLocks("idle") == 0; })) << "released with its holder";
}

TEST(LogindInhibitorNoBusTest, WithoutASystemBusNothingIsHeldOrSaid) {
  // The tests' main points the system bus at a socket that does not exist.
  CLogindInhibitor sleep("sleep", "Pavane", "test");
  testing::internal::CaptureStderr();
  sleep.Hold(true);
  EXPECT_FALSE(sleep.IsHeld());
  sleep.Hold(false);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace kvq
