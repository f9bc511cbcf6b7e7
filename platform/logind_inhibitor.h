#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace kvq {

// An inhibitor lock of the login manager (systemd-logind, over the system
// D-Bus) in block mode: while it is held, the kinds of going away that it
// names ("sleep": suspend and hibernation; "idle": the session going idle,
// which blanks and locks the screen) are refused. The lock lasts as long as
// the descriptor logind handed out stays open.
//
// The bus is asked on a thread of the lock's own, each call with a short
// timeout, so that a bus or login manager that never answers never holds up
// the game: its lock is then simply not held.
class CLogindInhibitor {
 public:
  // what: logind's kinds, for example "sleep"; who and why: UTF-8 texts that
  // the system shows to the user with the lock.
  CLogindInhibitor(std::string what, std::string who, std::string why);
  CLogindInhibitor(const CLogindInhibitor&) = delete;
  CLogindInhibitor& operator=(const CLogindInhibitor&) = delete;
  // Waits for a call under way (its timeout at most) and drops the lock.
  ~CLogindInhibitor();

  // Asks for the lock (hold) or drops it, and returns at once. The bus is
  // asked only when the wish changes. Without a system bus or login manager
  // nothing is held, and nothing is said: the machine then simply does not
  // refuse.
  void Hold(bool hold);
  // Whether the lock is held now; it is taken a moment after it is asked for.
  bool IsHeld() const;

 private:
  void Work();
  void Release();

  const std::string m_what;
  const std::string m_who;
  const std::string m_why;
  mutable std::mutex m_mutex;
  std::condition_variable m_wishChanged;
  bool m_wanted = false;
  bool m_wishPending = false;
  bool m_stopping = false;
  int m_lock = -1;
  std::thread m_worker;
};

}  // namespace kvq
