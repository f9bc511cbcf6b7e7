#include "platform/processor.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define KVQ_HAS_CPUID 1
#else
#define KVQ_HAS_CPUID 0
#endif

namespace kvq {

#if KVQ_HAS_CPUID
bool HasProcessorIdentification() { return __get_cpuid_max(0, nullptr) != 0; }

bool QueryProcessorLeaf(unsigned leaf, CProcessorRegisters& r) {
  return __get_cpuid(leaf, &r.eax, &r.ebx, &r.ecx, &r.edx) != 0;
}

uint32_t ReadProcessorTimeStamp() { return static_cast<uint32_t>(__rdtsc()); }
#else
bool HasProcessorIdentification() { return false; }
bool QueryProcessorLeaf(unsigned, CProcessorRegisters&) { return false; }
uint32_t ReadProcessorTimeStamp() { return 0; }
#endif

}  // namespace kvq
