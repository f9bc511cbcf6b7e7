#include "platform/logind_inhibitor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "tests/support/private_logind.h"
#include "tests/support/silent_system_bus.h"

namespace kvq {
namespace {

using Clock = std::chrono::steady_clock;

bool WaitUntil(const std::function<bool()>& condition) {
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

TEST(LogindInhibitorTest, HoldsABlockingLockWhileWantedAndDropsIt) {
  const CPrivateLogind logind;
  ASSERT_TRUE(logind.IsRunning());
  CLogindInhibitor sleep("sleep", "Pavane", "test");
  sleep.Hold(true);
  EXPECT_TRUE(WaitUntil([&] { return sleep.IsHeld(); }));
  EXPECT_EQ(CPrivateLogind::CountLocks("sleep"), 1);
  EXPECT_EQ(CPrivateLogind::CountLocks("block"), 1) << "in block mode";
  sleep.Hold(true);
  EXPECT_EQ(CPrivateLogind::CountLocks("sleep"), 1) << "asked once";
  sleep.Hold(false);
  EXPECT_TRUE(WaitUntil([&] { return !sleep.IsHeld(); }));
  EXPECT_TRUE(CPrivateLogind::WaitForLocks("sleep", 0)) << "dropped when no longer wanted";
  sleep.Hold(true);
  EXPECT_TRUE(CPrivateLogind::WaitForLocks("sleep", 1)) << "taken again";
  // A wish that changes back and forth ends as it was last said.
  sleep.Hold(false);
  sleep.Hold(true);
  sleep.Hold(false);
  EXPECT_TRUE(CPrivateLogind::WaitForLocks("sleep", 0));
  EXPECT_FALSE(sleep.IsHeld());
}

TEST(LogindInhibitorTest, NeverTakesALockThatIsNotWantedAndDropsItsLockAtTheEnd) {
  const CPrivateLogind logind;
  ASSERT_TRUE(logind.IsRunning());
  {
    CLogindInhibitor idle("idle", "Pavane", "test");
    idle.Hold(false);
    EXPECT_FALSE(idle.IsHeld());
    EXPECT_EQ(CPrivateLogind::CountLocks("idle"), 0);
    idle.Hold(true);
    EXPECT_TRUE(CPrivateLogind::WaitForLocks("idle", 1));
  }
  EXPECT_TRUE(CPrivateLogind::WaitForLocks("idle", 0)) << "released with its holder";
}

TEST(LogindInhibitorTest, WithoutASystemBusNothingIsHeldOrSaid) {
  // The tests' main points the system bus at a socket that does not exist.
  testing::internal::CaptureStderr();
  {
    CLogindInhibitor sleep("sleep", "Pavane", "test");
    sleep.Hold(true);
    EXPECT_FALSE(sleep.IsHeld());
    sleep.Hold(false);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A bus that takes the connection and never answers: the caller never waits for it, the lock
// is simply not held, and the holder's end waits only for the call under way.
TEST(LogindInhibitorTest, ABusThatNeverAnswersNeverHoldsUpTheCaller) {
  const CSilentSystemBus bus;
  ASSERT_TRUE(bus.IsListening());
  Clock::time_point ending;
  {
    CLogindInhibitor idle("idle", "Pavane", "test");
    idle.Hold(true);
    ASSERT_TRUE(bus.WaitForCaller());
    for (const bool hold : {false, true, false, true}) {
      const auto asked = Clock::now();
      idle.Hold(hold);
      EXPECT_LT(Clock::now() - asked, std::chrono::milliseconds(100)) << "while a call waits";
      EXPECT_FALSE(idle.IsHeld());
    }
    ending = Clock::now();
  }
  EXPECT_LT(Clock::now() - ending, std::chrono::seconds(3)) << "the end waits for one short call at most";
}

}  // namespace
}  // namespace kvq
