// System/Save.def from outside, packed into the System archive as a game would ship it, read
// as the load screen reads it. A text the reader refuses ends the program after its box
// (CException_Internal); anything else that leaves is a finding.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/exception.h"
#include "foundation/file_path.h"
#include "foundation/pack_archive.h"
#include "fuzz/fuzz_support.h"
#include "game/state/save_comments.h"
#include "tools/kvqpack/pack_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvq::fuzz::QuietBoxes();
  const std::vector<uint8_t> archive =
      kvq::BuildPackArchive(kvq::kPackFormatV5, "System.dat", {{"Save.def", std::vector<uint8_t>(data, data + size), false}});
  kvq::fuzz::WriteGameFile("System.dat", archive.data(), archive.size());
  kvq::ClearPackIndexCaches();
  kvq::SaveCommentTable table;
  try {
    kvq::ReadSaveComments(kvq::CFilePath("System\\Save.def"), kvq::kLoadScreenSaveCommentLines, table);
  } catch (const kvq::CException_Internal&) {
  }
  return 0;
}
