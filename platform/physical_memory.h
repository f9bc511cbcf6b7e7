#pragma once

#include <cstddef>

namespace kvq {

// The bytes of memory the machine has; what no single request can ever be given more than.
size_t GetPhysicalMemoryBytes();

}  // namespace kvq
