// Scenario files from outside: the scenario loader over the text of a file (Shift-JIS, as the
// game reads it from its archive), every file it includes the same text again. A wrong scenario
// is a box and an exception, never a crash, a hang or an allocation without bound.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/file_path.h"
#include "fuzz/fuzz_support.h"
#include "game/scenario/script_loader.h"
#include "script/compiler/script_class.h"

namespace {

class CSameTextSource : public kvq::CScenarioTextSource {
 public:
  explicit CSameTextSource(std::string text) : m_text(std::move(text)) {}
  int Read(const kvq::CFilePath&, std::string& text) override {
    text = m_text;
    return 0;
  }

 private:
  std::string m_text;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvq::fuzz::CompileSameText<CSameTextSource>(
      data, size, [](CSameTextSource& source, const kvq::CFilePath& main, kvq::CScriptClass& compiled) {
        kvq::CScriptLoader loader;
        loader.SetTextSource(&source);
        loader.Load(main, compiled);
      });
  return 0;
}
