#pragma once

#include <mutex>

namespace kvq {

// The lock that guards data shared with a worker thread. Like the system
// lock it stands for, the thread that holds it may enter it again.
class CCriticalSection {
 public:
  CCriticalSection() = default;
  CCriticalSection(const CCriticalSection&) = delete;
  CCriticalSection& operator=(const CCriticalSection&) = delete;
  virtual ~CCriticalSection() = default;

  void Enter() { m_mutex.lock(); }
  void Leave() { m_mutex.unlock(); }

 private:
  std::recursive_mutex m_mutex;
};

// Holds a critical section for the life of a scope, so that a throw cannot leave it held.
class CCriticalSectionHold {
 public:
  explicit CCriticalSectionHold(CCriticalSection& section) : m_section(section) { m_section.Enter(); }
  CCriticalSectionHold(const CCriticalSectionHold&) = delete;
  CCriticalSectionHold& operator=(const CCriticalSectionHold&) = delete;
  ~CCriticalSectionHold() { m_section.Leave(); }

 private:
  CCriticalSection& m_section;
};

}  // namespace kvq
