#include "platform/system_mixer.h"

#include <gtest/gtest.h>

namespace kvq {
namespace {

// A card that does not exist answers nothing, and says nothing about it.
TEST(SystemMixerTest, ACardThatIsNotThereGivesNoReading) {
  CAlsaMixerReader absent("hw:kvq-no-such-card");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(absent.Read("Master").has_value());
  EXPECT_FALSE(absent.Read("PCM").has_value());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace kvq
