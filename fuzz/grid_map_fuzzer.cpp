// The map files of the grid warp, read as the effect reads them. A malformed
// map is a "Sintax Error" box that ends the program (CException_Internal),
// never a crash or an allocation beyond what the text can describe.
#include <cstddef>
#include <cstdint>

#include "foundation/exception.h"
#include "fuzz/fuzz_support.h"
#include "scene/grid_map_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 16)) return 0;
  kvq::fuzz::QuietBoxes();
  kvq::CGridMap map;
  try {
    kvq::ParseGridMap(reinterpret_cast<const char*>(data), static_cast<int>(size), map);
    if (map.points.size() != static_cast<size_t>(map.columns) * static_cast<size_t>(map.rows)) __builtin_trap();
  } catch (const kvq::CException_Internal&) {
  }
  return 0;
}
