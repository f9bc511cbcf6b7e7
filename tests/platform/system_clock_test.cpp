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

TEST(SystemClockTest, ProcessCpuTimeGrowsWithWork) {
  const uint64_t start = ReadProcessCpuMicroseconds();
  // Work until the time has moved by 20 ms: the clock must not stand still under load.
  volatile uint64_t sink = 0;
  uint64_t worked = start;
  for (uint64_t i = 0; worked - start < 20000 && i < (uint64_t{1} << 32); ++i) {
    sink = sink + i * i;
    if (i % 4096 == 0) worked = ReadProcessCpuMicroseconds();
  }
  EXPECT_GE(worked - start, 20000u);
}

}  // namespace
}  // namespace kvq
