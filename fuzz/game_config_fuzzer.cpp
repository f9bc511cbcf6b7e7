// UserData/KXConfig.ini from outside: read, written, read and written again. A
// file the reader takes must come back from the writer as a file that reads
// to the same record and writes the same bytes.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "game/state/game_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvq::fuzz::QuietBoxes();
  kvq::fuzz::CheckConfigRoundTrip<kvq::CGameConfig>("UserData/KXConfig.ini", data, size);
  return 0;
}
