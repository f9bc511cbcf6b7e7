// System/BalloonPadding.def from outside, packed into the System archive as a game would
// ship it. A text the reader refuses ends the program after its boxes
// (CException_Internal); anything else that leaves is a finding.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "text/balloon_padding_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvq::fuzz::ReadArchivedFile("System", "BalloonPadding.def", data, size,
                              [](const kvq::CFilePath& path) { kvq::LoadBalloonPadding(path); });
  kvq::CBalloonPaddingTable::Get().Clear();
  return 0;
}
