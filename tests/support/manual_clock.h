#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/clock.h"

namespace kvq {

// While it lives, the program's clock stands still except when the test
// advances it (or something sleeps on it, from any thread). Its calendar is the system's until
// the test sets one, which then stands still too.
class CManualClock : public IClock {
 public:
  explicit CManualClock(uint32_t now);
  ~CManualClock() override;
  CManualClock(const CManualClock&) = delete;
  CManualClock& operator=(const CManualClock&) = delete;

  uint32_t Now() override { return m_now; }
  void Sleep(uint32_t milliseconds) override { m_now += milliseconds; }
  void Advance(uint32_t milliseconds) { m_now += milliseconds; }
  CLocalTime LocalTime() override { return m_hasLocalTime ? m_localTime : IClock::LocalTime(); }
  void SetLocalTime(const CLocalTime& time) {
    m_localTime = time;
    m_hasLocalTime = true;
  }

 private:
  std::atomic<uint32_t> m_now;
  CLocalTime m_localTime;
  bool m_hasLocalTime = false;
  IClock* m_previous;
};

}  // namespace kvq
