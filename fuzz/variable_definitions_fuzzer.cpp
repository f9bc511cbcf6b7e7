// System/Data.def from outside, packed into the System archive as a game would
// ship it. A text the reader refuses ends the program after its box
// (CException_Internal); anything else that leaves is a finding.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/variable_definitions.h"
#include "foundation/exception.h"
#include "foundation/pack_archive.h"
#include "fuzz/fuzz_support.h"
#include "tools/kvqpack/pack_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvq::fuzz::QuietBoxes();
  // Stored, not compressed: the packer's compressor would cost far more than the reader.
  const std::vector<uint8_t> archive = kvq::BuildPackArchive(
      kvq::kPackFormatV5, "System.dat", {{"Data.def", std::vector<uint8_t>(data, data + size), false}});
  kvq::fuzz::WriteGameFile("System.dat", archive.data(), archive.size());
  kvq::ClearPackIndexCaches();  // the archive changed under the same name
  kvq::CVariableDefinitions definitions;
  try {
    definitions.Load(kvq::CFilePath("System\\Data.def"));
  } catch (const kvq::CException_Internal&) {
  }
  return 0;
}
