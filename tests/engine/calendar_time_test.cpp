/*
 * Checks that the shown year and month are worked out in a type wider than the stored 32-bit
 * fields, from an ordinary date to both ends of int32_t.
 */
#include "engine/calendar_time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace kvq {
namespace {

// A damaged saved game may hold any field; showing it must not overflow.
TEST(CalendarTimeTest, ShownYearAndMonthHoldEveryStoredValue) {
  struct Case {
    int32_t year;
    int32_t month;
    long long shownYear;
    long long shownMonth;
  };
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  // The shown year is the stored one plus 1900, the shown month the stored one plus 1.
  const Case cases[] = {
      {126, 11, 2026, 12},
      {kMax, kMax, 2147485547LL, 2147483648LL},
      {kMin, kMin, -2147481748LL, -2147483647LL},
  };
  for (const Case& c : cases) {
    CalendarTime time;
    time.year = c.year;
    time.month = c.month;
    EXPECT_EQ(ShownYear(time), c.shownYear) << c.year;
    EXPECT_EQ(ShownMonth(time), c.shownMonth) << c.month;
  }
}

}  // namespace
}  // namespace kvq
