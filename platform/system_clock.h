#pragma once

#include <cstdint>

// The system's monotonic millisecond clock, its sleep, its calendar time and
// the processor time the process used.
// The engine reads them through foundation/clock.h, which tests replace.
namespace kvq {

// A moment of the calendar in the system's time zone.
struct CLocalTime {
  int year = 0;     // for example 2024
  int month = 0;    // 1 to 12
  int day = 0;      // 1 to 31
  int hour = 0;     // 0 to 23
  int minute = 0;   // 0 to 59
  int second = 0;   // 0 to 60 (a leap second)
  int weekDay = 0;  // 0 Sunday to 6 Saturday
  int yearDay = 0;  // 0 to 365, 0 being the first of January
  int daylightSaving = 0;  // positive in summer time, 0 outside it, negative when unknown
};

// Wraps after 2^32 ms.
uint32_t ReadSystemMilliseconds();
void SleepSystemMilliseconds(uint32_t milliseconds);
CLocalTime ReadSystemLocalTime();
// Processor time that every thread of this process has used so far, user and
// system together, in microseconds.
uint64_t ReadProcessCpuMicroseconds();

}  // namespace kvq
