/*
 * Wraps the x86 instructions cpuid, xgetbv and rdtsc; on other processors the same functions
 * report failure or zero, so callers need no conditional code.
 */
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

// On failure r keeps what it held before.
bool QueryProcessorLeaf(unsigned leaf, CProcessorRegisters& r) {
  return __get_cpuid(leaf, &r.eax, &r.ebx, &r.ecx, &r.edx) != 0;
}

bool QueryProcessorSubleaf(unsigned leaf, unsigned subleaf, CProcessorRegisters& r) {
  return __get_cpuid_count(leaf, subleaf, &r.eax, &r.ebx, &r.ecx, &r.edx) != 0;
}

uint64_t ReadSavedRegisterStates() {
  CProcessorRegisters r;
  // Without OSXSAVE the instruction that reads the register faults.
  constexpr unsigned kOsXsave = 1u << 27;
  if (!QueryProcessorLeaf(1, r) || (r.ecx & kOsXsave) == 0) return 0;
  unsigned lo = 0, hi = 0;
  // The register's number goes in through ecx, and the answer comes back in two halves: edx 0 and
  // eax 7 make 7.
  __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  return uint64_t{hi} << 32 | lo;
}

// The low half wraps, so an unsigned difference of two readings holds only for spans under 2^32
// ticks.
uint32_t ReadProcessorTimeStamp() { return static_cast<uint32_t>(__rdtsc()); }
#else
bool HasProcessorIdentification() { return false; }
bool QueryProcessorLeaf(unsigned, CProcessorRegisters&) { return false; }
bool QueryProcessorSubleaf(unsigned, unsigned, CProcessorRegisters&) { return false; }
uint64_t ReadSavedRegisterStates() { return 0; }
uint32_t ReadProcessorTimeStamp() { return 0; }
#endif

}  // namespace kvq
