/*
 * Answers each clock question with a direct call to the system and keeps no state, so the
 * functions may be called in any order.
 */
#include "platform/system_clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace kvq {

uint32_t ReadSystemMilliseconds() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  // Keeps the low 32 bits, so unsigned subtraction of two readings gives the span even across the
  // wrap: 5 - 4294967290 is 11.
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void SleepSystemMilliseconds(uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

CLocalTime ReadSystemLocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm counts years from 1900 and months from 0.
  return CLocalTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                    local.tm_min,         local.tm_sec,     local.tm_wday, local.tm_yday,
                    local.tm_isdst};
}

uint64_t ReadProcessCpuMicroseconds() {
  timespec used{};
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used) != 0) return 0;
  return static_cast<uint64_t>(used.tv_sec) * 1000000u + static_cast<uint64_t>(used.tv_nsec) / 1000u;
}

}  // namespace kvq
