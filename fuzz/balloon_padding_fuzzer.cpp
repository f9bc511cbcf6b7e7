// System/BalloonPadding.def from outside, packed into the System archive as a game would
// ship it. A text the reader refuses ends the program after its boxes
// (CException_Internal); anything else that leaves is a finding.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/exception.h"
#include "foundation/pack_archive.h"
#include "fuzz/fuzz_support.h"
#include "text/balloon_padding_table.h"
#include "tools/kvqpack/pack_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvq::fuzz::QuietBoxes();
  const std::vector<uint8_t> archive = kvq::BuildPackArchive(
      kvq::kPackFormatV5, "System.dat", {{"BalloonPadding.def", std::vector<uint8_t>(data, data + size), false}});
  kvq::fuzz::WriteGameFile("System.dat", archive.data(), archive.size());
  kvq::ClearPackIndexCaches();
  try {
    kvq::LoadBalloonPadding(kvq::CFilePath("System\\BalloonPadding.def"));
  } catch (const kvq::CException_Internal&) {
  }
  kvq::CBalloonPaddingTable::Get().Clear();
  return 0;
}
