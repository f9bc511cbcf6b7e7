#pragma once

#include <cstdint>

namespace kvq {

class CSerialStream;

// A local calendar time as the user files keep it: nine int32 in this order,
// months from 0 and years from 1900 as the C library counts them.
struct CalendarTime {
  int32_t second = 0;
  int32_t minute = 0;
  int32_t hour = 0;
  int32_t day = 0;    // of the month
  int32_t month = 0;  // 0-11
  int32_t year = 0;   // since 1900
  int32_t weekday = 0;
  int32_t yearDay = 0;
  int32_t daylightSaving = 0;

  bool operator==(const CalendarTime&) const = default;
};

// The year and the month (1-12) as shown, wide enough for whatever a damaged file holds.
inline long long ShownYear(const CalendarTime& time) { return time.year + 1900LL; }
inline long long ShownMonth(const CalendarTime& time) { return time.month + 1LL; }

CalendarTime CalendarTimeNow();
// Moves the nine fields through the stream in their file order.
void TransferCalendarTime(CSerialStream& stream, CalendarTime& time);

}  // namespace kvq
