// UserData/System.dat from outside. The first byte chooses the form: even, the
// rest is the file as it stands; odd, the rest is the plain record behind the
// signature, sealed here as the writer seals it. Every answer is a read code,
// and only a good read changes the variables; anything that leaves is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/engine_settings.h"
#include "fuzz/fuzz_support.h"
#include "game/state/play_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  kvq::fuzz::QuietBoxes();
  const std::vector<uint8_t> file =
      data[0] % 2 == 0 ? std::vector<uint8_t>(data + 1, data + size)
                       : kvq::fuzz::SealUserFile({'K', 'e', 'l', 'p', 'S', '0', '0', '1'}, data + 1, size - 1,
                                                 kvq::kSystemDataSeed, kvq::SystemDataRule());
  kvq::CSystemData record;
  record.GetInts()[0] = 12345;
  const int result = record.ReadFileBytes(file);
  if (result < kvq::CSystemData::kReadOk || result > kvq::CSystemData::kReadDamaged) std::abort();
  if (result != kvq::CSystemData::kReadOk && record.GetInts()[0] != 12345) std::abort();
  return 0;
}
