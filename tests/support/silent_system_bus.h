#pragma once

#include <string>

namespace kvq {

// A system bus that takes connections and never says a word: a socket of the
// test's own that listens and is never read, standing for the system bus
// (DBUS_SYSTEM_BUS_ADDRESS points at it) while the object lives.
class CSilentSystemBus {
 public:
  CSilentSystemBus();
  CSilentSystemBus(const CSilentSystemBus&) = delete;
  CSilentSystemBus& operator=(const CSilentSystemBus&) = delete;
  ~CSilentSystemBus();

  bool IsListening() const { return m_socket >= 0; }
  // Waits (5 s at most) until a caller has connected; it is then left waiting for an answer.
  bool WaitForCaller() const;

 private:
  std::string m_folder;
  std::string m_previousAddress;
  bool m_hadAddress = false;
  int m_socket = -1;
};

}  // namespace kvq
