// UserData/Config.ini from outside: read, written, read and written again. A
// file the reader takes must come back from the writer as a file that reads
// to the same record and writes the same bytes.
#include <cstddef>
#include <cstdint>

#include "engine/system_config.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvq::fuzz::QuietBoxes();
  kvq::fuzz::CheckConfigRoundTrip<kvq::CSystemConfig>("UserData/Config.ini", data, size);
  return 0;
}
