#include "foundation/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace kvq {
namespace {

std::atomic<IClock*> g_testClock{nullptr};

}  // namespace

uint32_t GetMilliseconds() {
  if (IClock* clock = g_testClock.load(std::memory_order_acquire)) return clock->Now();
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void SleepMilliseconds(uint32_t milliseconds) {
  if (IClock* clock = g_testClock.load(std::memory_order_acquire)) return clock->Sleep(milliseconds);
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

uint32_t BeginTimerResolution() { return 1; }

IClock* SetClockForTest(IClock* clock) { return g_testClock.exchange(clock, std::memory_order_acq_rel); }

}  // namespace kvq
