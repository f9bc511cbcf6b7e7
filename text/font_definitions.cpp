/*
 * Parses font entries into one table shared by the whole program and answers name lookups from it.
 * Loading empties the table, adds the entries one at a time and sets the loaded flag last, after a
 * successful parse. An entry is checked in reading order, and the first mismatch raises a syntax
 * error with a number of its own. The flag matters to lookups too, because unknown names are
 * accepted until it is set.
 */
#include "text/font_definitions.h"

#include <string>

#include "foundation/definition_file.h"
#include "foundation/error_detail.h"
#include "foundation/nearest_word.h"
#include "foundation/text_reader.h"
#include "foundation/token_source.h"
#include "script/values/script_errors.h"

namespace kvq {
namespace {

constexpr int kFontDefinitionsFile = 10232;
constexpr int kLineCannotLoad = 35;
constexpr int kLineScriptError = 53;

// What every entry is, said under each refusal.
constexpr char kEntryForm[] = " (each entry is \"NAME\", \"System\", \"FACE\" or \"NAME\", \"Custom\", \"FILE.rft\")";

enum DefinitionError : int {
  kErrorNoName = 68,
  kErrorNameTwice = 70,
  kErrorNoCommaAfterName = 72,
  kErrorNoKind = 77,
  kErrorNoCommaAfterKind = 79,
  kErrorNoSource = 84,
  kErrorUnknownKind = 93,
};

// "expected WHAT, found TOKEN" for the token at the reader's cursor, then the box at the line.
[[noreturn]] void RefuseNext(CTextReader& reader, int errorLine, const std::string& expected) {
  std::string found;
  const int kind = reader.PeekToken(found);
  RaiseScriptSyntaxError(kFontDefinitionsFile, errorLine,
                         "expected " + expected + ", found " + DescribeToken(kind, found) + kEntryForm);
}

void ReadString(CTextReader& reader, std::string& text, int errorLine, const std::string& expected) {
  if (reader.ReadStringLiteral(text) != kReadSuccess) RefuseNext(reader, errorLine, expected);
}

void ExpectComma(CTextReader& reader, int errorLine, const std::string& where) {
  if (reader.ExpectOperator(",") != kReadSuccess) RefuseNext(reader, errorLine, "\",\" " + where);
}

[[noreturn]] void RefuseKind(const std::string& kind) {
  RaiseScriptSyntaxError(kFontDefinitionsFile, kErrorUnknownKind,
                         QuoteForDetail(kind) + " is no kind of font: \"System\" (a face of the system) or \"Custom\" "
                         "(a raster font file)" + DidYouMean(kind, {"System", "Custom"}));
}

}  // namespace

CFontDefinitionTable& GetFontDefinitionTable() {
  // Made at the first call and handed out by reference, so every caller changes the same table.
  static CFontDefinitionTable table;
  return table;
}

void ClearFontDefinitions() {
  // Pointers handed out by FindFontDefinition dangle after this.
  CFontDefinitionTable& table = GetFontDefinitionTable();
  table.definitions.clear();
  table.loaded = false;
}

void LoadFontDefinitions(const CFilePath& path) {
  // Clearing first keeps names of an earlier load from being refused as duplicates or surviving a
  // failed load.
  ClearFontDefinitions();
  if (!ParseDefinitionFile(path, {kFontDefinitionsFile, kLineCannotLoad, kLineScriptError}, &ParseFontDefinitions))
    return;
  GetFontDefinitionTable().loaded = true;
}

// file -> { string "," string "," string }
void ParseFontDefinitions(CTextReader& reader) {
  // Entries go straight into the shared table; the loaded flag is left to the caller.
  auto& definitions = GetFontDefinitionTable().definitions;
  while (!reader.IsAtEnd()) {
    std::string name;
    std::string kind;
    std::string source;
    ReadString(reader, name, kErrorNoName, "a font name (a quoted text) to begin the entry");
    // Tested before the rest of the entry is read, so a repeated name is refused even if what
    // follows it is malformed. Names are compared exactly, upper and lower case apart.
    if (definitions.count(name) != 0) {
      RaiseScriptSyntaxError(kFontDefinitionsFile, kErrorNameTwice,
                             "the font name " + QuoteForDetail(name) + " is defined already");
    }
    ExpectComma(reader, kErrorNoCommaAfterName, "after the font name " + QuoteForDetail(name));
    ReadString(reader, kind, kErrorNoKind, "the kind \"System\" or \"Custom\" after the font name");
    ExpectComma(reader, kErrorNoCommaAfterKind, "after the kind " + QuoteForDetail(kind));
    ReadString(reader, source, kErrorNoSource, "the face or the raster font file after the kind");
    // The kind is refused at its own line, before the blanks after the entry are passed over.
    if (kind != "Custom" && kind != "System") RefuseKind(kind);
    // Passed before the loop tests for the end, so that blanks after the last entry do not begin
    // another one.
    reader.SkipWhitespace();
    CFontDefinition definition;
    // Just one of path and face is filled, and custom tells which: "A", "Custom", "a.rft" gives
    // custom 1, that path and an empty face.
    if (kind == "Custom") {
      definition.custom = 1;
      definition.path = CFilePath(source);
    } else {
      definition.face = source;
    }
    definitions[name] = definition;
  }
}

// The pointer refers into the map and stays good while entries are added, until the table is
// cleared.
const CFontDefinition* FindFontDefinition(const std::string& name) {
  const auto& definitions = GetFontDefinitionTable().definitions;
  const auto found = definitions.find(name);
  return found == definitions.end() ? nullptr : &found->second;
}

bool IsRasterFontName(const std::string& name) {
  const CFontDefinition* definition = FindFontDefinition(name);
  // An undefined name counts as no raster font, just like a system face.
  return definition != nullptr && definition->custom != 0;
}

bool IsFontNameAccepted(const std::string& name) {
  // A file loaded without entries therefore refuses every name, while no loaded file refuses none.
  return !GetFontDefinitionTable().loaded || FindFontDefinition(name) != nullptr;
}

}  // namespace kvq
