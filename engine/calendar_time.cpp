/*
 * Reads the clock into the C library's way of counting, and moves such a time through a serial
 * stream.
 */
#include "engine/calendar_time.h"

#include "foundation/clock.h"
#include "foundation/serial_stream.h"
#include "script/values/value_record.h"

namespace kvq {

CalendarTime CalendarTimeNow() {
  const CLocalTime local = GetLocalTime();
  // A clock reading of March 2024 becomes month 2 and year 124.
  return {local.second, local.minute, local.hour, local.day, local.month - 1,
          local.year - 1900, local.weekDay, local.yearDay, local.daylightSaving};
}

void TransferCalendarTime(CSerialStream& stream, CalendarTime& time) {
  for (int32_t* field : {&time.second, &time.minute, &time.hour, &time.day, &time.month, &time.year,
                         &time.weekday, &time.yearDay, &time.daylightSaving})
    TransferInt32(stream, *field);
}

}  // namespace kvq
