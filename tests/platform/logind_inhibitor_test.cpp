#include "platform/logind_inhibitor.h"

#include <gtest/gtest.h>

#include "tests/support/private_logind.h"

namespace kvq {
namespace {

TEST(LogindInhibitorTest, HoldsABlockingLockWhileWantedAndDropsIt) {
  const CPrivateLogind logind;
  ASSERT_TRUE(logind.IsRunning());
  CLogindInhibitor sleep("sleep", "Pavane", "test");
  sleep.Hold(true);
  EXPECT_TRUE(sleep.IsHeld());
  EXPECT_EQ(CPrivateLogind::CountLocks("sleep"), 1);
  EXPECT_EQ(CPrivateLogind::CountLocks("block"), 1) << "in block mode";
  sleep.Hold(true);
  EXPECT_EQ(CPrivateLogind::CountLocks("sleep"), 1) << "asked once";
  sleep.Hold(false);
  EXPECT_FALSE(sleep.IsHeld());
  EXPECT_TRUE(CPrivateLogind::WaitForLocks("sleep", 0)) << "dropped when no longer wanted";
  sleep.Hold(true);
  EXPECT_EQ(CPrivateLogind::CountLocks("sleep"), 1) << "taken again";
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
    EXPECT_EQ(CPrivateLogind::CountLocks("idle"), 1);
  }
  EXPECT_TRUE(CPrivateLogind::WaitForLocks("idle", 0)) << "released with its holder";
}

TEST(LogindInhibitorTest, WithoutASystemBusNothingIsHeldOrSaid) {
  // The tests' main points the system bus at a socket that does not exist.
  CLogindInhibitor sleep("sleep", "Pavane", "test");
  testing::internal::CaptureStderr();
  sleep.Hold(true);
  EXPECT_FALSE(sleep.IsHeld());
  sleep.Hold(false);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace kvq
