#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What the diagnosis report and the memory pool ask about the machine,
// answered from uname and sysinfo.
namespace kvq {

struct CMemoryStatus {
  uint64_t totalPhysical = 0;
  uint64_t availablePhysical = 0;
};

// False when the system does not tell (the sizes stay 0).
bool GetMemoryStatus(CMemoryStatus& status);
// Replaces GetMemoryStatus's answer, so that tests can play a small machine;
// std::nullopt asks the system again.
void OverrideMemoryStatusForTest(std::optional<CMemoryStatus> status);

// The machine's host name; empty when the system does not tell.
std::string GetComputerName();

// The platform id that GetOsVersionInfo reports here; the Windows ids are 0 to 2.
inline constexpr int kOsPlatformLinux = 100;

// The kernel's name and release, for example "Linux 6.1.0-18-amd64".
std::string GetOsName();
// The release's leading numbers (6.1.0 gives 6, 1, 0), kOsPlatformLinux, and
// the kernel's build text where Windows has its service pack.
void GetOsVersionInfo(int& major, int& minor, int& build, int& platform, std::string& servicePack);

// The system's version packed as Windows packs it into one 32-bit value: the major number in the
// low byte, the minor number in the next, the build number in the upper half (its top bit clear).
// Here the kernel's release gives the two numbers and its build count ("#N" of its version text)
// the build; 0 when the system does not tell.
uint32_t GetSystemVersion();
// Replaces GetSystemVersion's answer, so that tests can play an old system; std::nullopt asks
// the system again.
void OverrideSystemVersionForTest(std::optional<uint32_t> value);

}  // namespace kvq
