// The galleries' unlock tables (UserData/Table_*.dat) from outside. The first
// byte is the gallery's number of items; the rest is the file. A table that
// loads names each item at most once and none past the items.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "game/state/unlock_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  kvq::fuzz::QuietBoxes();
  const int items = data[0];
  kvq::CUnlockTable table(kvq::kCgTableKeys);
  if (table.FromFileBytes(std::vector<uint8_t>(data + 1, data + size), items) != kvq::CUnlockTable::kLoaded) {
    return 0;
  }
  std::vector<bool> seen(static_cast<size_t>(items), false);
  for (const int32_t item : table.GetCells()) {
    if (item == -1) continue;
    if (item < 0 || item >= items || seen[static_cast<size_t>(item)]) std::abort();
    seen[static_cast<size_t>(item)] = true;
  }
  return 0;
}
