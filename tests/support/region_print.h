#pragma once

#include <ostream>

#include "graphics/region.h"

namespace kvq {

// How tests show a region that differs from the expected one: its size and bounds.
void PrintTo(const CRegion& region, std::ostream* out);

}  // namespace kvq
