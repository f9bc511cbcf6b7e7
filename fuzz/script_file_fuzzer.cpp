// Engine script files from outside: the compiler over the text of a file (Shift-JIS, as the
// engine reads it from its archive), every file it includes the same text again. A wrong script
// is a box and an exception, never a crash, a hang or an allocation without bound.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/file_path.h"
#include "foundation/text_reader.h"
#include "fuzz/fuzz_support.h"
#include "script/compiler/script_class.h"
#include "script/compiler/script_compiler.h"
#include "script/compiler/script_file_loader.h"

namespace {

class CSameTextLoader : public kvq::CScriptFileLoader {
 public:
  explicit CSameTextLoader(std::string text) : m_text(std::move(text)) {}
  std::unique_ptr<kvq::CTokenSource> Open(const kvq::CFilePath&) override {
    auto reader = std::make_unique<kvq::CTextReader>(m_text, true);
    reader->SetOperators(kvq::InitDefaultOperators());
    return reader;
  }

 private:
  std::string m_text;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvq::fuzz::CompileSameText<CSameTextLoader>(
      data, size, [](CSameTextLoader& loader, const kvq::CFilePath& main, kvq::CScriptClass& compiled) {
        kvq::CScriptCompiler compiler(nullptr, nullptr, 500);
        compiler.SetFileLoader(&loader);
        compiler.Compile(main, compiled);
      });
  return 0;
}
