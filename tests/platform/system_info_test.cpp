#include "platform/system_info.h"

#include <gtest/gtest.h>

#include <string>

namespace kvq {
namespace {

// The packed version carries the kernel's two leading numbers where Windows keeps its major and
// minor version, and a build count above them, so no kernel that reports one counts as old.
TEST(SystemInfoTest, PackedVersionHoldsTheReleaseNumbersAndABuild) {
  int major = 0, minor = 0, build = 0, platform = 0;
  std::string servicePack;
  GetOsVersionInfo(major, minor, build, platform, servicePack);
  const uint32_t packed = GetSystemVersion();
  EXPECT_EQ(packed & 0xFFu, static_cast<uint32_t>(major & 0xFF));
  EXPECT_EQ(packed >> 8 & 0xFFu, static_cast<uint32_t>(minor & 0xFF));
  EXPECT_EQ(packed & 0x8000'0000u, 0u);
  if (servicePack.rfind('#', 0) == 0 && std::stoul(servicePack.substr(1)) > 0) {
    EXPECT_GT(packed, 400u);
  }

  OverrideSystemVersionForTest(0x0004u);
  EXPECT_EQ(GetSystemVersion(), 0x0004u);
  OverrideSystemVersionForTest(std::nullopt);
  EXPECT_EQ(GetSystemVersion(), packed);
}

}  // namespace
}  // namespace kvq
