/*
 * Checks how a kernel set is chosen from two user switches, the processor's features and whether a
 * kernel has an SSE version. SelectKernelPath is tested with explicit inputs, the live functions
 * with the process-wide switches and feature mask, which the test must restore.
 */
#include "graphics/kernel_path.h"

#include <gtest/gtest.h>

#include "foundation/cpu_info.h"

namespace kvq {
namespace {

struct PathCase {
  bool useMmx, useSse, cpuMmx, cpuSse, kernelSse;
  KernelPath expected;
};

TEST(KernelPathTest, ChoiceFollowsSwitchesAndProcessor) {
  constexpr KernelPath P = KernelPath::Plain, M = KernelPath::Mmx, S = KernelPath::Sse;
  // SSE needs both switches, processor support and an SSE version of the kernel; otherwise MMX is
  // taken if its switch and the processor allow it. Turning the MMX switch off gives Plain even
  // where SSE would be possible.
  const PathCase cases[] = {
      {true, true, true, true, true, S},     {true, true, true, true, false, M},
      {true, false, true, true, true, M},    {false, true, true, true, true, P},
      {true, true, true, false, true, M},    {true, true, false, false, true, P},
      {true, true, false, true, true, S},    // SSE does not ask for MMX
      {true, true, false, true, false, P},   {false, false, true, true, false, P},
  };
  for (const PathCase& c : cases) {
    const KernelSwitches switches{c.useMmx, c.useSse};
    EXPECT_EQ(SelectKernelPath(switches, c.cpuMmx, c.cpuSse, c.kernelSse), c.expected)
        << c.useMmx << c.useSse << c.cpuMmx << c.cpuSse << c.kernelSse;
  }
}

TEST(KernelPathTest, SwitchesStartSet) {
  const KernelSwitches fresh;
  EXPECT_TRUE(fresh.IsUseMMX);
  EXPECT_TRUE(fresh.IsUseSSE);
}

// The live choice reads the switches and the processor's (maskable) features.
TEST(KernelPathTest, LiveChoiceReadsSwitchesAndProcessor) {
  const KernelSwitches saved = GetKernelSwitches();
  GetKernelSwitches() = KernelSwitches{true, true};
  const uint32_t savedMask = CCpuInfo::SetFeatureMaskForTest(0);
  // Read while nothing is masked, so the expectations below follow the processor running the test.
  const bool sse = CCpuInfo::HasSse(), mmx = CCpuInfo::HasMmx();
  EXPECT_EQ(ChooseKernelPathWithSse(), sse ? KernelPath::Sse : mmx ? KernelPath::Mmx : KernelPath::Plain);
  EXPECT_EQ(ChooseKernelPath(), mmx ? KernelPath::Mmx : KernelPath::Plain);
  // The mask names features to hide, so SSE now looks absent and the choice falls back to MMX
  // where there is one.
  CCpuInfo::SetFeatureMaskForTest(CCpuInfo::kSse);
  EXPECT_EQ(ChooseKernelPathWithSse(), mmx ? KernelPath::Mmx : KernelPath::Plain);
  CCpuInfo::SetFeatureMaskForTest(CCpuInfo::kSse | CCpuInfo::kMmx);
  EXPECT_EQ(ChooseKernelPathWithSse(), KernelPath::Plain);
  CCpuInfo::SetFeatureMaskForTest(0);
  GetKernelSwitches().IsUseSSE = false;
  EXPECT_EQ(ChooseKernelPathWithSse(), mmx ? KernelPath::Mmx : KernelPath::Plain);
  GetKernelSwitches().IsUseMMX = false;
  EXPECT_EQ(ChooseKernelPathWithSse(), KernelPath::Plain);
  CCpuInfo::SetFeatureMaskForTest(savedMask);
  GetKernelSwitches() = saved;
}

}  // namespace
}  // namespace kvq
