/*
 * Picks the result set for a kernel call from the shared switches and the processor's features,
 * with the decision itself kept free of global state.
 */
#include "graphics/kernel_path.h"

#include "foundation/cpu_info.h"

namespace kvq {

KernelSwitches& GetKernelSwitches() {
  static KernelSwitches switches;
  return switches;
}

KernelPath SelectKernelPath(const KernelSwitches& switches, bool cpuHasMmx, bool cpuHasSse,
                            bool kernelHasSsePath) {
  // IsUseMMX governs both sets: when it is off, SSE is not considered either.
  if (!switches.IsUseMMX) return KernelPath::Plain;
  if (kernelHasSsePath && switches.IsUseSSE && cpuHasSse) return KernelPath::Sse;
  return cpuHasMmx ? KernelPath::Mmx : KernelPath::Plain;
}

KernelPath ChooseKernelPath() {
  return SelectKernelPath(GetKernelSwitches(), CCpuInfo::HasMmx(), false, false);
}

KernelPath ChooseKernelPathWithSse() {
  return SelectKernelPath(GetKernelSwitches(), CCpuInfo::HasMmx(), CCpuInfo::HasSse(), true);
}

}  // namespace kvq
