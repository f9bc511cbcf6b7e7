// Text markup from scripts: the first byte picks the script version the
// markup is read for (100, 300, 400 or 500), the rest is the markup. Markup
// the parser refuses ends the program after its box (CException_Internal);
// anything else that leaves is a finding. What parsed is written back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/exception.h"
#include "fuzz/fuzz_support.h"
#include "text/text_markup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  kvq::fuzz::QuietBoxes();
  static constexpr int32_t kVersions[] = {100, 300, 400, 500};
  kvq::CTextMarkupSettings settings;
  settings.version = kVersions[data[0] % 4];
  settings.scale = 1.5;
  settings.basePath = "sc";
  kvq::CTextElementList elements;
  kvq::CTextMarkupParser parser(settings, elements);
  try {
    parser.Parse(std::string(reinterpret_cast<const char*>(data) + 1, size - 1), (data[0] & 4) != 0);
  } catch (const kvq::CException_Internal&) {
  }
  kvq::WriteMarkup(elements, true);
  kvq::WrapLogBracket(kvq::WriteMarkup(elements, false), data[0] % 9);
  return 0;
}
