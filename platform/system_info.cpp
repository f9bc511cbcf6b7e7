/*
 * Asks the system afresh on each call through sysinfo, gethostname and uname. The memory and
 * version overrides are looked at first and win while set; the version one reaches only
 * GetSystemVersion, so GetOsName and GetOsVersionInfo still describe the real kernel.
 */
#include "platform/system_info.h"

#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace kvq {
namespace {

std::optional<CMemoryStatus> g_memoryStatusOverride;

}  // namespace

void OverrideMemoryStatusForTest(std::optional<CMemoryStatus> status) { g_memoryStatusOverride = status; }

bool GetMemoryStatus(CMemoryStatus& status) {
  if (g_memoryStatusOverride) {
    status = *g_memoryStatusOverride;
    return true;
  }
  struct sysinfo info;
  if (sysinfo(&info) != 0) return false;
  status.totalPhysical = static_cast<uint64_t>(info.totalram) * info.mem_unit;
  // The counts are in units of mem_unit bytes, and the page cache is not among them.
  status.availablePhysical = (static_cast<uint64_t>(info.freeram) + info.bufferram) * info.mem_unit;
  return true;
}

std::string GetComputerName() {
  // The last byte is never offered to gethostname, so a cut name still ends in a zero.
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return "";
  return name;
}

std::string GetOsName() {
  struct utsname name;
  if (uname(&name) != 0) return "Unknown";
  return std::string(name.sysname) + " " + name.release;
}

void GetOsVersionInfo(int& major, int& minor, int& build, int& platform, std::string& servicePack) {
  major = minor = build = 0;
  platform = kOsPlatformLinux;
  servicePack.clear();
  struct utsname name;
  if (uname(&name) != 0) return;
  // Scanning stops at the first mismatch: 6.1-rc2 gives 6 and 1 and leaves build 0.
  std::sscanf(name.release, "%d.%d.%d", &major, &minor, &build);
  servicePack = name.version;
}

namespace {

std::optional<uint32_t> g_systemVersionOverride;

}  // namespace

uint32_t GetSystemVersion() {
  if (g_systemVersionOverride) return *g_systemVersionOverride;
  struct utsname name;
  if (uname(&name) != 0) return 0;
  unsigned major = 0, minor = 0;
  std::sscanf(name.release, "%u.%u", &major, &minor);
  unsigned build = 0;
  if (name.version[0] == '#') build = static_cast<unsigned>(std::strtoul(name.version + 1, nullptr, 10));
  // Release 6.1.0 with version text "#18 SMP" packs to 0x00120106.
  return (major & 0xFFu) | (minor & 0xFFu) << 8 | (build & 0x7FFFu) << 16;
}

void OverrideSystemVersionForTest(std::optional<uint32_t> value) { g_systemVersionOverride = value; }

}  // namespace kvq
