/*
 * Checks that a stopwatch counts running time only, using a clock that the test moves by hand. The
 * clock has to exist before the watch, which starts counting when it is made. Pauses nest, and
 * only the last matching Resume lets time count again.
 */
#include "foundation/stopwatch.h"

#include <gtest/gtest.h>

#include "tests/support/manual_clock.h"

namespace kvq {
namespace {

TEST(StopwatchTest, PausedTimeDoesNotCount) {
  CManualClock clock(1000);
  CStopwatch watch;
  clock.Advance(300);
  EXPECT_EQ(watch.GetElapsed(), 300u);
  watch.Pause();
  clock.Advance(200);
  watch.Pause();  // nested: the first pause's time holds
  clock.Advance(50);
  watch.Resume();
  EXPECT_EQ(watch.GetElapsed(), 300u);
  clock.Advance(25);
  watch.Resume();
  EXPECT_EQ(watch.GetElapsed(), 300u);
  clock.Advance(100);
  EXPECT_EQ(watch.GetElapsed(), 400u);
}

TEST(StopwatchTest, RestartAndUnbalancedResume) {
  CManualClock clock(5);
  CStopwatch watch;
  watch.Resume();  // nothing to resume: no effect on later pauses
  watch.Pause();
  clock.Advance(70);
  EXPECT_EQ(watch.GetElapsed(), 0u);
  watch.Restart();  // running again, from now
  clock.Advance(30);
  EXPECT_EQ(watch.GetElapsed(), 30u);
}

TEST(StopwatchTest, ClockWrapsAround) {
  CManualClock clock(0xFFFFFF00u);
  CStopwatch watch;
  // The 32-bit clock wraps to 0x100, and the unsigned difference 0x100 - 0xFFFFFF00 is still
  // 0x200.
  clock.Advance(0x200);
  EXPECT_EQ(watch.GetElapsed(), 0x200u);
  watch.Pause();
  clock.Advance(0x100);
  watch.Resume();
  clock.Advance(1);
  EXPECT_EQ(watch.GetElapsed(), 0x201u);
}

}  // namespace
}  // namespace kvq
