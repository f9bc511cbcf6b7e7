#pragma once

#include <cstdint>
#include <string>

namespace kvq {

// The processor's features, detected once on the first query. The pixel
// kernels ask HasMmx and HasSse on every call, so a getter is one test.
class CCpuInfo {
 public:
  // Feature bits for SetFeatureMaskForTest.
  enum Feature : uint32_t {
    kFpu = 1u << 0,
    kMmx = 1u << 1,
    kSse = 1u << 2,
    kSse2 = 1u << 3,
    k3DNow = 1u << 4,
    k3DNowExt = 1u << 5,
    kAvx2 = 1u << 6,
  };

  static void Detect();
  static bool HasFpu();
  static bool HasMmx();
  static bool HasSse();
  static bool HasSse2();
  static bool Has3DNow();
  static bool Has3DNowExt();
  // AVX2 with the system saving the wide registers: the pixel kernels' rows
  // of eight pixels per register run only where this holds.
  static bool HasAvx2();
  static std::string GetVendorId();
  static std::string GetVendorName();
  static void GetVersion(uint32_t& family, uint32_t& model, uint32_t& stepping);

  // Hides the given features from the getters, so that every kernel path can
  // run on one machine; 0 shows them all again. Returns the previous mask.
  static uint32_t SetFeatureMaskForTest(uint32_t hiddenFeatures);
};

bool IsCpuidSupported();
// On this system the kernel saves the SSE state of every thread: true when the processor has SSE.
bool IsSseUsable();
// The low 32 bits of the time-stamp counter; 0 when the processor has none.
uint32_t ReadTimeStampCounter();

// The short vendor name of a CPUID vendor id ("GenuineIntel" gives "Intel").
std::string VendorNameFromId(const std::string& vendorId);

}  // namespace kvq
