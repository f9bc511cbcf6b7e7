// UserData/KXKeyMap.dat from outside. Every answer is a read code, and only a
// good read changes the map; anything that leaves is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "game/state/key_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvq::fuzz::QuietBoxes();
  const kvq::CFilePath path = kvq::fuzz::WriteGameFile("UserData/KXKeyMap.dat", data, size);
  kvq::CKeyMap map;
  const kvq::CKeyMap defaults;
  const int result = map.Read(path);
  if (result < kvq::CKeyMap::kReadOk || result > kvq::CKeyMap::kReadDamaged) std::abort();
  if (result != kvq::CKeyMap::kReadOk && map.GetCodes() != defaults.GetCodes()) std::abort();
  return 0;
}
