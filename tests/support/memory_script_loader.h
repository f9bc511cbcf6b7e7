#pragma once

#include <map>
#include <memory>
#include <string>

#include "foundation/error_box.h"
#include "foundation/file_path.h"
#include "foundation/text_reader.h"
#include "platform/sjis_utf8.h"
#include "tools/kvqpack/pack_folder.h"
#include "script/compiler/script_file_loader.h"

namespace kvq::test {

// Script files held in memory by name (UTF-8 text with LF line breaks, relative to the base
// directory), converted as the packer converts text and read as the engine reads a source from
// its archive; a missing file shows the engine's load-error box.
class CMemoryScriptLoader : public CScriptFileLoader {
 public:
  void Add(const std::string& name, const std::string& utf8Text) {
    m_files[CFilePath(Utf8ToSjis(name)).GetLowerFullPath()] = TextToShiftJis(utf8Text, name);
  }

  std::unique_ptr<CTokenSource> Open(const CFilePath& path) override {
    ++opened[path.GetLowerFullPath()];
    const auto it = m_files.find(path.GetLowerFullPath());
    if (it == m_files.end()) RaiseLoadError(20503, 108, 2);
    auto reader = std::make_unique<CTextReader>(it->second, true);
    reader->SetOperators(InitDefaultOperators());
    return reader;
  }

  // How often each file (lower-cased full path) was opened.
  std::map<std::string, int> opened;

 private:
  std::map<std::string, std::string> m_files;
};

}  // namespace kvq::test
