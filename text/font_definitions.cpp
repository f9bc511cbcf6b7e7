#include "text/font_definitions.h"

#include "foundation/error_box.h"
#include "foundation/exception.h"
#include "foundation/file_stream.h"
#include "foundation/text_reader.h"
#include "platform/sjis_utf8.h"
#include "script/values/script_errors.h"

namespace kvq {
namespace {

constexpr int kFileCode = 10232;
constexpr int kLineCannotLoad = 35;
constexpr int kLineScriptError = 53;

enum DefinitionError : int {
  kErrorNoName = 68,
  kErrorNameTwice = 70,
  kErrorNoCommaAfterName = 72,
  kErrorNoKind = 77,
  kErrorNoCommaAfterKind = 79,
  kErrorNoSource = 84,
  kErrorUnknownKind = 93,
};

void ReadString(CTextReader& reader, std::string& text, int errorLine) {
  if (reader.ReadStringLiteral(text) != kReadSuccess) RaiseScriptSyntaxError(kFileCode, errorLine);
}

}  // namespace

CFontDefinitionTable& GetFontDefinitionTable() {
  static CFontDefinitionTable table;
  return table;
}

void ClearFontDefinitions() {
  CFontDefinitionTable& table = GetFontDefinitionTable();
  table.definitions.clear();
  table.loaded = false;
}

void LoadFontDefinitions(const CFilePath& path) {
  ClearFontDefinitions();
  CFileStream file;
  const int code = file.Load(path, false);
  if (code != 0) {
    ShowLoadError(kFileCode, kLineCannotLoad, static_cast<uint32_t>(code));
    return;
  }
  try {
    CTextReader reader(reinterpret_cast<const char*>(file.GetData()), static_cast<int>(file.GetSize()), true);
    reader.SetOperators(InitDefaultOperators());
    ParseFontDefinitions(reader);
  } catch (const CException&) {
    static const std::string text = Utf8ToSjis("スクリプト処理中に不正な処理を行いました");
    RaiseFatalError(kFileCode, kLineScriptError, 0, "Script Error", text);
  }
  GetFontDefinitionTable().loaded = true;
}

// file -> { string "," string "," string }
void ParseFontDefinitions(CTextReader& reader) {
  auto& definitions = GetFontDefinitionTable().definitions;
  while (!reader.IsAtEnd()) {
    std::string name;
    std::string kind;
    std::string source;
    ReadString(reader, name, kErrorNoName);
    if (definitions.count(name) != 0) RaiseScriptSyntaxError(kFileCode, kErrorNameTwice);
    if (reader.ExpectOperator(",") != kReadSuccess) RaiseScriptSyntaxError(kFileCode, kErrorNoCommaAfterName);
    ReadString(reader, kind, kErrorNoKind);
    if (reader.ExpectOperator(",") != kReadSuccess) RaiseScriptSyntaxError(kFileCode, kErrorNoCommaAfterKind);
    ReadString(reader, source, kErrorNoSource);
    reader.SkipWhitespace();
    CFontDefinition definition;
    if (kind == "Custom") {
      definition.custom = 1;
      definition.path = CFilePath(source);
    } else if (kind == "System") {
      definition.face = source;
    } else {
      RaiseScriptSyntaxError(kFileCode, kErrorUnknownKind);
    }
    definitions[name] = definition;
  }
}

const CFontDefinition* FindFontDefinition(const std::string& name) {
  const auto& definitions = GetFontDefinitionTable().definitions;
  const auto found = definitions.find(name);
  return found == definitions.end() ? nullptr : &found->second;
}

bool IsRasterFontName(const std::string& name) {
  const CFontDefinition* definition = FindFontDefinition(name);
  return definition != nullptr && definition->custom != 0;
}

bool IsFontNameAccepted(const std::string& name) {
  return !GetFontDefinitionTable().loaded || FindFontDefinition(name) != nullptr;
}

}  // namespace kvq
