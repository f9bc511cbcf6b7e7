// System/Save.def from outside, packed into the System archive as a game would ship it, read
// as the load screen reads it. A text the reader refuses ends the program after its box
// (CException_Internal); anything else that leaves is a finding.
#include <cstddef>
#include <cstdint>

#include "foundation/file_path.h"
#include "fuzz/fuzz_support.h"
#include "game/state/save_comments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvq::SaveCommentTable table;
  kvq::fuzz::ReadArchivedFile("System", "Save.def", data, size, [&table](const kvq::CFilePath& path) {
    kvq::ReadSaveComments(path, kvq::kLoadScreenSaveCommentLines, table);
  });
  return 0;
}
