#include "platform/system_clock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace kvq {
namespace {

// The fields count as people do (the year in full, months from 1), checked
// against the C library's own reading of the same second.
TEST(SystemClockTest, LocalTimeCountsTheFieldsAsPeopleDo) {
  std::time_t before = 0;
  std::time_t after = 1;
  CLocalTime read;
  while (before != after) {
    before = std::time(nullptr);
    read = ReadSystemLocalTime();
    after = std::time(nullptr);
  }
  std::tm expected{};
  localtime_r(&before, &expected);
  EXPECT_EQ(read.year, expected.tm_year + 1900);
  EXPECT_EQ(read.month, expected.tm_mon + 1);
  EXPECT_EQ(read.day, expected.tm_mday);
  EXPECT_EQ(read.hour, expected.tm_hour);
  EXPECT_EQ(read.minute, expected.tm_min);
  EXPECT_EQ(read.second, expected.tm_sec);
  EXPECT_EQ(read.weekDay, expected.tm_wday);
  EXPECT_EQ(read.yearDay, expected.tm_yday);
}

}  // namespace
}  // namespace kvq
