#include "graphics/kernel_path.h"

namespace kvq {

KernelSwitches& GetKernelSwitches() {
  static KernelSwitches switches;
  return switches;
}

KernelPath SelectKernelPath(const KernelSwitches& switches, bool cpuHasMmx, bool cpuHasSse,
                            bool kernelHasSsePath) {
  if (!switches.IsUseMMX) return KernelPath::Plain;
  if (kernelHasSsePath && switches.IsUseSSE && cpuHasSse) return KernelPath::Sse;
  return cpuHasMmx ? KernelPath::Mmx : KernelPath::Plain;
}

}  // namespace kvq
