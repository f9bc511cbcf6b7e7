#pragma once

#include <cstdint>

// The processor's identification instruction and time-stamp counter, on the
// processors that have them; elsewhere every query fails.
namespace kvq {

// The four registers one identification query answers.
struct CProcessorRegisters {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
};

// False when the processor has no identification instruction.
bool HasProcessorIdentification();
// False when the leaf lies beyond the processor's highest leaf of its range.
bool QueryProcessorLeaf(unsigned leaf, CProcessorRegisters& registers);
// The same for the leaves that take a subleaf in ecx.
bool QueryProcessorSubleaf(unsigned leaf, unsigned subleaf, CProcessorRegisters& registers);
// The register states the system saves for every thread (extended control
// register 0: bit 1 SSE, bit 2 AVX); 0 where the processor cannot tell.
uint64_t ReadSavedRegisterStates();
// The counter's low 32 bits; 0 where there is none.
uint32_t ReadProcessorTimeStamp();

}  // namespace kvq
