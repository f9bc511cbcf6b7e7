#pragma once

#include <cstdint>

namespace kvq {

// The three result sets of the pixel kernels. They agree on the colour
// channels up to the rounding each kernel documents, and may leave different
// values in the destination's alpha byte; players see the MMX and SSE sets by
// default, so every set is kept and chosen per call.
enum class KernelPath : std::uint8_t { Plain, Mmx, Sse };

// The process-wide switches IsUseMMX and IsUseSSE that every kernel reads on
// each call. Both start set; the system configuration writes them when it
// reads or takes over its values.
struct KernelSwitches {
  bool IsUseMMX = true;
  bool IsUseSSE = true;
};
KernelSwitches& GetKernelSwitches();

// The choice as a pure function of the switches and the processor's
// features, so that it can be checked for every combination.
KernelPath SelectKernelPath(const KernelSwitches& switches, bool cpuHasMmx, bool cpuHasSse,
                            bool kernelHasSsePath);

// The per-call choice from the live switches and the processor: for kernels
// with plain and MMX sets only, and for the few that also have an SSE set.
KernelPath ChooseKernelPath();
KernelPath ChooseKernelPathWithSse();

}  // namespace kvq
