/*
 * Sends time reads and sleeps to the test clock when one is installed, otherwise to the system.
 * Each function loads the pointer once, so a swap between check and call cannot turn it null.
 */
#include "foundation/clock.h"

#include <atomic>

namespace kvq {
namespace {

std::atomic<IClock*> g_testClock{nullptr};

}  // namespace

uint32_t GetMilliseconds() {
  if (IClock* clock = g_testClock.load(std::memory_order_acquire)) return clock->Now();
  return ReadSystemMilliseconds();
}

void SleepMilliseconds(uint32_t milliseconds) {
  if (IClock* clock = g_testClock.load(std::memory_order_acquire)) return clock->Sleep(milliseconds);
  SleepSystemMilliseconds(milliseconds);
}

CLocalTime GetLocalTime() {
  if (IClock* clock = g_testClock.load(std::memory_order_acquire)) return clock->LocalTime();
  return ReadSystemLocalTime();
}

uint32_t BeginTimerResolution() { return 1; }

// The clock is not owned: it must outlive its use.
IClock* SetClockForTest(IClock* clock) { return g_testClock.exchange(clock, std::memory_order_acq_rel); }

}  // namespace kvq
