// System/Data.def from outside, packed into the System archive as a game would
// ship it. A text the reader refuses ends the program after its box
// (CException_Internal); anything else that leaves is a finding.
#include <cstddef>
#include <cstdint>

#include "engine/variable_definitions.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvq::CVariableDefinitions definitions;
  kvq::fuzz::ReadArchivedFile("System", "Data.def", data, size,
                              [&definitions](const kvq::CFilePath& path) { definitions.Load(path); });
  return 0;
}
