#include "platform/system_info.h"

#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <cstdio>

namespace kvq {

bool GetMemoryStatus(CMemoryStatus& status) {
  struct sysinfo info;
  if (sysinfo(&info) != 0) return false;
  status.totalPhysical = static_cast<uint64_t>(info.totalram) * info.mem_unit;
  status.availablePhysical = (static_cast<uint64_t>(info.freeram) + info.bufferram) * info.mem_unit;
  return true;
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
  std::sscanf(name.release, "%d.%d.%d", &major, &minor, &build);
  servicePack = name.version;
}

}  // namespace kvq
