#pragma once

#include <string>

namespace kvq {

// An inhibitor lock of the login manager (systemd-logind, over the system
// D-Bus) in block mode: while it is held, the kinds of going away that it
// names ("sleep": suspend and hibernation; "idle": the session going idle,
// which blanks and locks the screen) are refused. The lock lasts as long as
// the descriptor logind handed out stays open.
class CLogindInhibitor {
 public:
  // what: logind's kinds, for example "sleep"; who and why: UTF-8 texts that
  // the system shows to the user with the lock.
  CLogindInhibitor(std::string what, std::string who, std::string why);
  CLogindInhibitor(const CLogindInhibitor&) = delete;
  CLogindInhibitor& operator=(const CLogindInhibitor&) = delete;
  ~CLogindInhibitor();

  // Takes the lock (hold) or releases it. The bus is asked only when the wish
  // changes. Without a system bus or login manager nothing is held, and
  // nothing is said: the machine then simply does not refuse.
  void Hold(bool hold);
  bool IsHeld() const { return m_lock >= 0; }

 private:
  void Release();

  std::string m_what;
  std::string m_who;
  std::string m_why;
  bool m_wanted = false;
  int m_lock = -1;
};

}  // namespace kvq
