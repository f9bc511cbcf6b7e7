#pragma once

#include <cstdint>

#include "platform/system_clock.h"

// The millisecond clock that every timing in the program reads, and the
// calendar that scripts read. The millisecond clock wraps after 2^32 ms; users
// subtract times as unsigned values.
namespace kvq {

// A clock that tests put in place of the system's.
class IClock {
 public:
  virtual ~IClock() = default;
  virtual uint32_t Now() = 0;
  virtual void Sleep(uint32_t milliseconds) = 0;
  // The calendar time; the system's unless the test clock chooses one.
  virtual CLocalTime LocalTime() { return ReadSystemLocalTime(); }
};

uint32_t GetMilliseconds();
void SleepMilliseconds(uint32_t milliseconds);
CLocalTime GetLocalTime();

// The clock's period in milliseconds. The monotonic clock here always has
// millisecond resolution, so there is no timer period to raise.
uint32_t BeginTimerResolution();

// Installs a clock (null restores the system's); returns the previous one.
IClock* SetClockForTest(IClock* clock);

}  // namespace kvq
