/*
 * Starts a message bus and a mock login manager as child processes and counts the inhibitor locks
 * by parsing the text that dbus-send prints. The constructor works in a fixed order: bus,
 * environment variable, manager, then a wait for its first answer. It may stop at any step, and
 * the destructor ends whatever was started and restores the variable.
 */
#include "tests/support/private_logind.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

namespace kvq {
namespace {

// The standard output of a command line of the tests' own (no outside text in it).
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

// Polls every 50 ms for up to 15 seconds; the condition is tested at least once.
bool WaitFor(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

}  // namespace

CPrivateLogind::CPrivateLogind() {
  if (const char* previous = std::getenv("DBUS_SYSTEM_BUS_ADDRESS")) {
    m_previousAddress = previous;
    m_hadAddress = true;
  }
  int status = 0;
  const std::string bus = CommandOutput("dbus-daemon --session --fork --print-address=1 --print-pid=1", status);
  const size_t lineEnd = bus.find('\n');
  if (status != 0 || lineEnd == std::string::npos) return;
  // The first line of the output is the address and the second the process id.
  m_busPid = std::atoi(bus.c_str() + lineEnd + 1);
  // Must come before the manager starts, because its --system option looks up the bus through this
  // variable, as dbus-send does later.
  setenv("DBUS_SYSTEM_BUS_ADDRESS", bus.substr(0, lineEnd).c_str(), 1);
  // The system's python: the package python3-dbusmock installs its module there.
  const std::string manager = CommandOutput(
      "/usr/bin/python3 -m dbusmock --system --template logind > /dev/null 2>&1 & echo $!", status);
  if (status != 0) return;
  m_managerPid = std::atoi(manager.c_str());
  // CountLocks gives -1 until the manager answers, so 0 means that it is up and holds no such
  // lock.
  m_running = m_managerPid > 0 && WaitFor([] { return CountLocks("sleep") == 0; });
}

CPrivateLogind::~CPrivateLogind() {
  // The test for a positive id matters: kill with -1 would signal every process the user may
  // signal.
  if (m_managerPid > 0) kill(m_managerPid, SIGTERM);
  if (m_busPid > 0) kill(m_busPid, SIGTERM);
  m_hadAddress ? setenv("DBUS_SYSTEM_BUS_ADDRESS", m_previousAddress.c_str(), 1)
               : unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}

int CPrivateLogind::CountLocks(const std::string& what) {
  int status = 0;
  const std::string listing = CommandOutput(
      "dbus-send --system --print-reply --dest=org.freedesktop.login1 /org/freedesktop/login1 "
      "org.freedesktop.login1.Manager.ListInhibitors 2>/dev/null",
      status);
  if (status != 0) return -1;
  int count = 0;
  // The quotes make the match exact: an entry "sleep:idle" doesn't count as "sleep".
  const std::string entry = "string \"" + what + "\"";
  for (size_t at = listing.find(entry); at != std::string::npos; at = listing.find(entry, at + 1)) ++count;
  return count;
}

bool CPrivateLogind::WaitForLocks(const std::string& what, int count) {
  return WaitFor([&] { return CountLocks(what) == count; });
}

}  // namespace kvq
