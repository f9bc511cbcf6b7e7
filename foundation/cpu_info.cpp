/*
 * Detects the processor's vendor, version and instruction sets once, on the first call of Cpu, and
 * answers later queries from that stored description. ReadVendor runs before ReadFeatures, which
 * needs the vendor name for the 3DNow bits. The test mask is applied when a feature is asked for,
 * so the detected bits stay intact and a mask of 0 shows them again.
 */
#include "foundation/cpu_info.h"

#include <atomic>
#include <cstring>

#include "platform/processor.h"

namespace kvq {
namespace {

bool Bit(unsigned value, int bit) { return ((value >> bit) & 1) != 0; }

struct CpuDescription {
  uint32_t features = 0;  // CCpuInfo::Feature bits
  std::string vendorId;
  std::string vendorName;
  uint32_t family = 0, model = 0, stepping = 0;
};

void ReadVendor(CpuDescription& cpu) {
  CProcessorRegisters r;
  if (!QueryProcessorLeaf(0, r)) return;
  // The id is spread over ebx, edx and ecx in that order: "Genu", "ineI", "ntel". It has no
  // terminator, hence the explicit length below.
  char id[12];
  std::memcpy(id, &r.ebx, 4);
  std::memcpy(id + 4, &r.edx, 4);
  std::memcpy(id + 8, &r.ecx, 4);
  cpu.vendorId.assign(id, sizeof id);
  cpu.vendorName = VendorNameFromId(cpu.vendorId);
}

// AVX (leaf 1, ecx bit 28) with the SSE and AVX states saved by the system,
// and AVX2 (leaf 7, ebx bit 5).
bool IsAvx2Usable(const CProcessorRegisters& leaf1) {
  // Both bits are needed: saved states of 7 pass, 3 fails because the AVX state is missing.
  constexpr uint64_t kSseAndAvxStates = 6;
  if (!Bit(leaf1.ecx, 28) || (ReadSavedRegisterStates() & kSseAndAvxStates) != kSseAndAvxStates) return false;
  CProcessorRegisters r;
  return QueryProcessorSubleaf(7, 0, r) && Bit(r.ebx, 5);
}

void ReadFeatures(CpuDescription& cpu) {
  CProcessorRegisters r;
  if (!QueryProcessorLeaf(1, r)) return;
  const bool sseUsable = IsSseUsable();
  if (Bit(r.edx, 0)) cpu.features |= CCpuInfo::kFpu;
  if (Bit(r.edx, 23)) cpu.features |= CCpuInfo::kMmx;
  if (Bit(r.edx, 25) && sseUsable) cpu.features |= CCpuInfo::kSse;
  if (Bit(r.edx, 26) && sseUsable) cpu.features |= CCpuInfo::kSse2;
  if (IsAvx2Usable(r)) cpu.features |= CCpuInfo::kAvx2;
  // Takes the base fields only: eax 0x306A9 gives stepping 9, model 10 and family 6, and the
  // higher bits are ignored.
  cpu.stepping = r.eax & 0xF;
  cpu.model = (r.eax >> 4) & 0xF;
  cpu.family = (r.eax >> 8) & 0xF;
  // The extended leaf overwrites r, so everything from leaf 1 must be read above.
  if (cpu.vendorName != "AMD" || !QueryProcessorLeaf(0x80000001, r)) return;
  if (Bit(r.edx, 31)) cpu.features |= CCpuInfo::k3DNow;
  if (Bit(r.edx, 30)) cpu.features |= CCpuInfo::k3DNowExt;
}

const CpuDescription& Cpu() {
  static const CpuDescription cpu = [] {
    CpuDescription detected;
    // Without CPUID the features and version stay 0 and the vendor strings stay empty.
    if (!IsCpuidSupported()) return detected;
    ReadVendor(detected);
    ReadFeatures(detected);
    return detected;
  }();
  return cpu;
}

std::atomic<uint32_t> g_hiddenFeatures{0};

bool Has(uint32_t feature) {
  return (Cpu().features & feature) != 0 && (g_hiddenFeatures.load(std::memory_order_relaxed) & feature) == 0;
}

}  // namespace

void CCpuInfo::Detect() { Cpu(); }
bool CCpuInfo::HasFpu() { return Has(kFpu); }
bool CCpuInfo::HasMmx() { return Has(kMmx); }
bool CCpuInfo::HasSse() { return Has(kSse); }
bool CCpuInfo::HasSse2() { return Has(kSse2); }
bool CCpuInfo::Has3DNow() { return Has(k3DNow); }
bool CCpuInfo::Has3DNowExt() { return Has(k3DNowExt); }
bool CCpuInfo::HasAvx2() { return Has(kAvx2); }
std::string CCpuInfo::GetVendorId() { return Cpu().vendorId; }
std::string CCpuInfo::GetVendorName() { return Cpu().vendorName; }

void CCpuInfo::GetVersion(uint32_t& family, uint32_t& model, uint32_t& stepping) {
  family = Cpu().family;
  model = Cpu().model;
  stepping = Cpu().stepping;
}

uint32_t CCpuInfo::SetFeatureMaskForTest(uint32_t hiddenFeatures) { return g_hiddenFeatures.exchange(hiddenFeatures); }

bool IsCpuidSupported() { return HasProcessorIdentification(); }

// Asks the processor directly instead of Cpu, because ReadFeatures calls this while Cpu's static
// is still being initialized; going through Cpu would re-enter that initialization. The test mask
// therefore has no effect here.
bool IsSseUsable() {
  CProcessorRegisters r;
  return QueryProcessorLeaf(1, r) && Bit(r.edx, 25);
}

uint32_t ReadTimeStampCounter() {
  CProcessorRegisters r;
  // Bit 4 reports the time stamp counter; without it the result is 0.
  if (!QueryProcessorLeaf(1, r) || !Bit(r.edx, 4)) return 0;
  return ReadProcessorTimeStamp();
}

std::string VendorNameFromId(const std::string& vendorId) {
  static const struct {
    const char* id;
    const char* name;
  } kVendors[] = {{"GenuineIntel", "Intel"}, {"AuthenticAMD", "AMD"}, {"CyrixInstead", "Cyrix"},
                  {"CentaurHauls", "IDT"},   {"RiseRiseRise", "Rise"}};
  for (const auto& vendor : kVendors) {
    if (vendorId == vendor.id) return vendor.name;
  }
  // An unlisted id serves as its own name.
  return vendorId;
}

}  // namespace kvq
