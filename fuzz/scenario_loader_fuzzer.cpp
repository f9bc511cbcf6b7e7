// Scenario files from outside: the scenario loader over the text of a file (Shift-JIS, as the
// game reads it from its archive). Every file the text includes is the same text again, so
// include chains and cycles are reached too. A wrong scenario is a box and an exception, never a
// crash, a hang or an allocation without bound.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/exception.h"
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
  kvq::fuzz::ReadOutsideText(data, size, [](const std::string& text) {
    CSameTextSource source(text);
    kvq::CScriptLoader loader;
    loader.SetTextSource(&source);
    kvq::CScriptClass compiled;
    loader.Load(kvq::CFilePath("main.txt"), compiled);
  });
  return 0;
}
