/*
 * Prints a region for GoogleTest, which finds PrintTo by argument-dependent lookup in the region's
 * namespace.
 */
#include "tests/support/region_print.h"

namespace kvq {

void PrintTo(const CRegion& region, std::ostream* out) {
  const CIntRect b = region.GetBounds();
  *out << "region of " << region.CountPixels() << " pixels in (" << b.left << ", " << b.top << ", " << b.right << ", "
       << b.bottom << ")";
}

}  // namespace kvq
