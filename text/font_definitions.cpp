#include "text/font_definitions.h"

#include "foundation/text_reader.h"
#include "script/values/script_errors.h"
#include "foundation/definition_file.h"

namespace kvq {
namespace {

constexpr int kFontDefinitionsFile = 10232;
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
  if (reader.ReadStringLiteral(text) != kReadSuccess) RaiseScriptSyntaxError(kFontDefinitionsFile, errorLine);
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
  if (!ParseDefinitionFile(path, {kFontDefinitionsFile, kLineCannotLoad, kLineScriptError}, &ParseFontDefinitions))
    return;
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
    if (definitions.count(name) != 0) RaiseScriptSyntaxError(kFontDefinitionsFile, kErrorNameTwice);
    if (reader.ExpectOperator(",") != kReadSuccess)
      RaiseScriptSyntaxError(kFontDefinitionsFile, kErrorNoCommaAfterName);
    ReadString(reader, kind, kErrorNoKind);
    if (reader.ExpectOperator(",") != kReadSuccess)
      RaiseScriptSyntaxError(kFontDefinitionsFile, kErrorNoCommaAfterKind);
    ReadString(reader, source, kErrorNoSource);
    reader.SkipWhitespace();
    CFontDefinition definition;
    if (kind == "Custom") {
      definition.custom = 1;
      definition.path = CFilePath(source);
    } else if (kind == "System") {
      definition.face = source;
    } else {
      RaiseScriptSyntaxError(kFontDefinitionsFile, kErrorUnknownKind);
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
