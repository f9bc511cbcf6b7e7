// UserData/Share.dat from outside. The first byte chooses the form: even, the
// rest is the file as it stands (signature, version and scrambler checks); odd,
// the rest is the plain record behind the version, scrambled here the way the
// writer does it, so that the record reader beneath the checks is reached.
// Every answer is a read result; anything that leaves is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/engine_settings.h"
#include "engine/shared_data.h"
#include "engine/variable_definitions.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  kvq::fuzz::QuietBoxes();
  const std::vector<uint8_t> file =
      data[0] % 2 == 0 ? std::vector<uint8_t>(data + 1, data + size)
                       : kvq::fuzz::SealUserFile({'S', 'h', 'a', 'r', 'D', 'a', 't', 'a', 100, 0, 0, 0}, data + 1,
                                                 size - 1, kvq::kShareScrambleSeed, kvq::SystemDataRule());
  const kvq::CFilePath path = kvq::fuzz::WriteGameFile("UserData/Share.dat", file.data(), file.size());
  static const kvq::CVariableDefinitions definitions;
  kvq::CSharedData shared(definitions);
  const int result = shared.Read(path);
  if (result < kvq::CSharedData::kReadOk ||
      (result > kvq::CSharedData::kReadDamaged && result != kvq::CSharedData::kReadDeclarationsDiffer)) {
    std::abort();
  }
  return 0;
}
