// System/TextStyle.def from outside, packed into the System archive as a game
// would ship it. A text the reader refuses ends the program after its boxes
// (CException_Internal); anything else that leaves is a finding.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/exception.h"
#include "foundation/pack_archive.h"
#include "fuzz/fuzz_support.h"
#include "text/font_state.h"
#include "text/text_style.h"
#include "tools/kvqpack/pack_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvq::fuzz::QuietBoxes();
  const std::vector<uint8_t> archive = kvq::BuildPackArchive(
      kvq::kPackFormatV5, "System.dat", {{"TextStyle.def", std::vector<uint8_t>(data, data + size), false}});
  kvq::fuzz::WriteGameFile("System.dat", archive.data(), archive.size());
  kvq::ClearPackIndexCaches();
  kvq::CTextStyleTable table;
  try {
    table.Load(kvq::CFilePath("System\\TextStyle.def"));
  } catch (const kvq::CException_Internal&) {
  }
  // Applying what loaded takes every value as it stands.
  for (const char* name : {"A", "B", "Base", "Talk"}) {
    if (const kvq::CTextStyle* style = table.Find(name)) {
      kvq::CFontState state;
      style->ApplyTo(state, 1e300);
      style->ApplyTo(state, -1.0);
    }
  }
  return 0;
}
