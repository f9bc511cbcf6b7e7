/*
 * Compares the processor detection with the compiler's builtins, then checks the test mask that
 * hides features and the table that turns vendor IDs into names.
 */
#include "foundation/cpu_info.h"

#include <gtest/gtest.h>

namespace kvq {
namespace {

TEST(CpuInfoTest, AgreesWithTheCompilersOwnDetection) {
  ASSERT_TRUE(IsCpuidSupported());
  EXPECT_EQ(CCpuInfo::HasMmx(), __builtin_cpu_supports("mmx") != 0);
  EXPECT_EQ(CCpuInfo::HasSse(), __builtin_cpu_supports("sse") != 0);
  EXPECT_EQ(CCpuInfo::HasSse2(), __builtin_cpu_supports("sse2") != 0);
  EXPECT_EQ(CCpuInfo::HasAvx2(), __builtin_cpu_supports("avx2") != 0);
  EXPECT_TRUE(CCpuInfo::HasFpu());
  EXPECT_EQ(CCpuInfo::GetVendorId().size(), 12u);
  EXPECT_EQ(CCpuInfo::GetVendorName(), VendorNameFromId(CCpuInfo::GetVendorId()));
  // The start value 99 lies above the limit of 16 checked below, so a field that GetVersion left
  // unwritten would fail.
  uint32_t family = 99, model = 99, stepping = 99;
  CCpuInfo::GetVersion(family, model, stepping);
  EXPECT_LT(family, 16u);
  EXPECT_LT(model, 16u);
  EXPECT_LT(stepping, 16u);
  EXPECT_NE(ReadTimeStampCounter() | ReadTimeStampCounter(), 0u);
}

TEST(CpuInfoTest, TheTestMaskHidesFeatures) {
  const bool sse = CCpuInfo::HasSse();
  // The call returns the mask it replaces, here 0. Later calls replace the mask instead of adding
  // to it, and the closing call with 0 matters because the mask is shared with other tests.
  EXPECT_EQ(CCpuInfo::SetFeatureMaskForTest(CCpuInfo::kMmx | CCpuInfo::kSse), 0u);
  EXPECT_FALSE(CCpuInfo::HasMmx());
  EXPECT_FALSE(CCpuInfo::HasSse());
  EXPECT_EQ(CCpuInfo::HasSse2(), __builtin_cpu_supports("sse2") != 0);
  CCpuInfo::SetFeatureMaskForTest(CCpuInfo::kAvx2);
  EXPECT_FALSE(CCpuInfo::HasAvx2());
  CCpuInfo::SetFeatureMaskForTest(0);
  EXPECT_EQ(CCpuInfo::HasSse(), sse);
}

TEST(CpuInfoTest, VendorNames) {
  EXPECT_EQ(VendorNameFromId("GenuineIntel"), "Intel");
  EXPECT_EQ(VendorNameFromId("AuthenticAMD"), "AMD");
  EXPECT_EQ(VendorNameFromId("CyrixInstead"), "Cyrix");
  EXPECT_EQ(VendorNameFromId("CentaurHauls"), "IDT");
  EXPECT_EQ(VendorNameFromId("RiseRiseRise"), "Rise");
  // Matching is case-sensitive, and an unknown ID comes back unchanged as its own name.
  EXPECT_EQ(VendorNameFromId("genuineintel"), "genuineintel");
}

}  // namespace
}  // namespace kvq
