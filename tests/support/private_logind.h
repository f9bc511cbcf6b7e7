#pragma once

#include <string>

namespace kvq {

// A private bus that stands for the system bus while the object lives
// (DBUS_SYSTEM_BUS_ADDRESS points at it), with python-dbusmock's login
// manager on it; tests count the inhibitor locks the manager holds.
class CPrivateLogind {
 public:
  CPrivateLogind();
  CPrivateLogind(const CPrivateLogind&) = delete;
  CPrivateLogind& operator=(const CPrivateLogind&) = delete;
  ~CPrivateLogind();

  // False when the bus or the manager did not start (dbus-daemon and
  // python3-dbusmock come with scripts/setup-deps).
  bool IsRunning() const { return m_running; }
  // The locks of one kind ("sleep", "idle") or mode ("block"); -1 when the manager does not answer.
  static int CountLocks(const std::string& what);
  // Waits a while for the count, which the manager updates when it notices a dropped lock.
  static bool WaitForLocks(const std::string& what, int count);

 private:
  std::string m_previousAddress;
  bool m_hadAddress = false;
  int m_busPid = -1;
  int m_managerPid = -1;
  bool m_running = false;
};

}  // namespace kvq
