// Engine scripts from precompiled token sets: the compiler reading "sc\main.tkn" from its archive
// where the source is absent, as the engine does. A damaged set or a wrong script is a box and an
// exception, never a crash, a hang or an allocation without bound.
#include <cstddef>
#include <cstdint>

#include "foundation/exception.h"
#include "foundation/file_path.h"
#include "fuzz/fuzz_support.h"
#include "script/compiler/script_class.h"
#include "script/compiler/script_compiler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 16)) return 0;
  kvq::fuzz::QuietBoxes();
  kvq::fuzz::WriteArchivedFile("sc", "main.tkn", data, size);
  kvq::CScriptCompiler compiler(nullptr, nullptr, 500);
  kvq::CScriptClass compiled;
  try {
    compiler.Compile(kvq::CFilePath("sc\\main.txt"), compiled);
  } catch (const kvq::CException&) {
  }
  return 0;
}
