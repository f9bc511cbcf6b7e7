#pragma once

#include <cstdint>

#include "foundation/clock.h"

namespace kvq {

// While it lives, the program's clock stands still except when the test
// advances it (or something sleeps on it).
class CManualClock : public IClock {
 public:
  explicit CManualClock(uint32_t now);
  ~CManualClock() override;
  CManualClock(const CManualClock&) = delete;
  CManualClock& operator=(const CManualClock&) = delete;

  uint32_t Now() override { return m_now; }
  void Sleep(uint32_t milliseconds) override { m_now += milliseconds; }
  void Advance(uint32_t milliseconds) { m_now += milliseconds; }

 private:
  uint32_t m_now;
  IClock* m_previous;
};

}  // namespace kvq
