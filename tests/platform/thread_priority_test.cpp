/*
 * Checks how Windows-style priority levels turn into Linux nice values. Each level is applied on a
 * fresh thread, since a lowered thread may not be allowed to rise again, and compared with the
 * value of the main thread.
 */
#include "platform/thread_priority.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

namespace kvq {
namespace {

// On Linux the nice value belongs to the single thread, so it is read by thread id from inside.
// The join makes the result ready before it is returned.
int NiceOfThreadAfter(int priority) {
  int nice = 0;
  std::thread([&] {
    ApplyThreadPriority(priority);
    nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  }).join();
  return nice;
}

TEST(ThreadPriorityTest, LevelsBelowNormalLowerTheThreadByTheirStep) {
  const int base = getpriority(PRIO_PROCESS, 0);
  const struct {
    int priority;
    int step;
  } cases[] = {{THREAD_PRIORITY_IDLE, 19}, {THREAD_PRIORITY_LOWEST, 10}, {THREAD_PRIORITY_BELOW_NORMAL, 5}, {THREAD_PRIORITY_NORMAL, 0}};
  for (const auto& c : cases) {
    // 19 is the highest nice value: from a base of 12, LOWEST gives 19, not 22.
    EXPECT_EQ(NiceOfThreadAfter(c.priority), std::min(base + c.step, 19)) << c.priority;
  }
}

// Whether a raise is granted depends on the user's rights; refused, it leaves
// the thread where it was instead of failing.
TEST(ThreadPriorityTest, LevelsAboveNormalRaiseWhenAllowedAndNeverLower) {
  const int base = getpriority(PRIO_PROCESS, 0);
  for (const int priority : {THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_HIGHEST, THREAD_PRIORITY_TIME_CRITICAL}) {
    EXPECT_LE(NiceOfThreadAfter(priority), base) << priority;
  }
}

TEST(ThreadPriorityTest, OnlyTheSevenLevelsArePriorities) {
  for (const int priority : {-15, -2, -1, 0, 1, 2, 15}) EXPECT_TRUE(IsThreadPriority(priority)) << priority;
  for (const int priority : {-16, -3, 3, 14, 16}) {
    EXPECT_FALSE(IsThreadPriority(priority)) << priority;
    // An unknown level leaves the thread unchanged.
    EXPECT_EQ(NiceOfThreadAfter(priority), getpriority(PRIO_PROCESS, 0)) << priority;
  }
}

}  // namespace
}  // namespace kvq
