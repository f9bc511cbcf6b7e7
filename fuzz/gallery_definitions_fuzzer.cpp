// The gallery definition files from outside (System/CG.def, Music.def, Scene.def): the first
// byte chooses the file's report numbers, the rest is the Shift_JIS text. A malformed line is an
// "Internal Error" box that ends the program (CException_Internal); anything else that leaves is
// a finding. Conditions run over the live play data and the system data of a temporary game.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/exception.h"
#include "fuzz/fuzz_support.h"
#include "game/state/gallery_definitions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > (1 << 16)) return 0;
  kvq::fuzz::QuietBoxes();
  static const kvq::CFilePath keep = kvq::fuzz::WriteGameFile("UserData/.keep", data, 0);
  const kvq::CGalleryDefinitionCodes* const files[] = {&kvq::kCGDefinitionCodes, &kvq::kMusicDefinitionCodes,
                                                      &kvq::kSceneDefinitionCodes};
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  try {
    kvq::ParseGalleryDefinitions(text, *files[data[0] % 3], kvq::CFilePath("System\\CG.def"));
  } catch (const kvq::CException_Internal&) {
  }
  return 0;
}
