#include "platform/physical_memory.h"

#include <unistd.h>

namespace kvq {

size_t GetPhysicalMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  // A machine that does not say is taken to have 1 GiB.
  if (pages <= 0 || pageSize <= 0) return size_t{1} << 30;
  return static_cast<size_t>(pages) * static_cast<size_t>(pageSize);
}

}  // namespace kvq
