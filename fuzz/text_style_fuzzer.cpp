// System/TextStyle.def from outside, packed into the System archive as a game
// would ship it. A text the reader refuses ends the program after its boxes
// (CException_Internal); anything else that leaves is a finding.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "text/font_state.h"
#include "text/text_style.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvq::CTextStyleTable table;
  kvq::fuzz::ReadArchivedFile("System", "TextStyle.def", data, size,
                              [&table](const kvq::CFilePath& path) { table.Load(path); });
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
