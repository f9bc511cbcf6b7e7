/*
 * Fills the process-wide table of balloon paddings from a definition file. LoadBalloonPadding
 * empties the table and passes ParseBalloonPadding to ParseDefinitionFile; the parser turns name
 * patterns into shape codes at once, and Find later looks up by code alone. CBalloonShapeTable
 * must therefore hold its names before the load, since a pattern that matches none of them leaves
 * no trace.
 */
#include "text/balloon_padding_table.h"

#include <string>
#include <vector>

#include "foundation/shift_jis.h"
#include "foundation/text_reader.h"
#include "scene/node_path.h"
#include "script/values/script_errors.h"
#include "script/values/value_reader.h"
#include "text/balloon_shape_table.h"
#include "foundation/definition_file.h"

namespace kvq {

namespace {

constexpr int kBalloonPaddingTableFile = 20011;
constexpr int kLineCannotLoad = 39;
constexpr int kLineScriptError = 56;

// Each value marks the part of an entry that failed and is passed on as the line of the syntax
// error.
enum PaddingError : int {
  kErrorBadToken = 73,
  kErrorNoPatterns = 75,
  kErrorNoCommaAfterPatterns = 77,
  kErrorLeft = 84,
  kErrorNoCommaAfterLeft = 86,
  kErrorRight = 89,
  kErrorNoCommaAfterRight = 91,
  kErrorTop = 94,
  kErrorNoCommaAfterTop = 96,
  kErrorBottom = 99,
};

int32_t ReadInteger(CTokenSource& reader, int errorLine) {
  CVariant value;
  ParseLiteralValue(reader, value, false, false);
  if (value.GetKind() != kKindInt) RaiseScriptSyntaxError(kBalloonPaddingTableFile, errorLine, "an integer");
  return value.GetInt();
}

void ExpectComma(CTokenSource& reader, int errorLine) {
  if (reader.ExpectOperator(",") != kReadSuccess)
    RaiseScriptSyntaxError(kBalloonPaddingTableFile, errorLine, "a comma");
}

std::vector<std::string> ReadPatterns(CTokenSource& reader) {
  std::string text;
  const int token = reader.NextToken(text);
  if (token == kReadBadLiteral) RaiseScriptSyntaxError(kBalloonPaddingTableFile, kErrorBadToken, "a closed string");
  if (token != kTokenString)
    RaiseScriptSyntaxError(kBalloonPaddingTableFile, kErrorNoPatterns, "a string of shape names");
  std::vector<std::string> patterns;
  // These commas are inside the quoted string; the ones between the fields are separate operators,
  // checked by ExpectComma.
  SplitString(',', text, patterns);
  return patterns;
}

}  // namespace

CBalloonPaddingTable& CBalloonPaddingTable::Get() {
  static CBalloonPaddingTable table;
  return table;
}

const BalloonPadding* CBalloonPaddingTable::Find(int32_t code) const {
  const auto found = m_entries.find(code);
  // The pointer leads into the map: it survives Set, which may change the values behind it, but
  // not Clear.
  return found == m_entries.end() ? nullptr : &found->second;
}

void LoadBalloonPadding(const CFilePath& path) {
  CBalloonPaddingTable::Get().Clear();
  ParseDefinitionFile(path, {kBalloonPaddingTableFile, kLineCannotLoad, kLineScriptError}, &ParseBalloonPadding);
}

// file -> { string "," int "," int "," int "," int }
void ParseBalloonPadding(CTokenSource& reader) {
  CBalloonPaddingTable& table = CBalloonPaddingTable::Get();
  const CBalloonShapeTable& shapes = CBalloonShapeTable::Get();
  while (!reader.IsAtEnd()) {
    const std::vector<std::string> patterns = ReadPatterns(reader);
    ExpectComma(reader, kErrorNoCommaAfterPatterns);
    BalloonPadding padding;
    padding.left = ReadInteger(reader, kErrorLeft);
    ExpectComma(reader, kErrorNoCommaAfterLeft);
    padding.right = ReadInteger(reader, kErrorRight);
    ExpectComma(reader, kErrorNoCommaAfterRight);
    padding.top = ReadInteger(reader, kErrorTop);
    ExpectComma(reader, kErrorNoCommaAfterTop);
    padding.bottom = ReadInteger(reader, kErrorBottom);
    // Set overwrites, so the order of entries counts: a "*" entry gives every shape its padding
    // and must come before the entries for single shapes, or it would undo them.
    for (const auto& [name, code] : shapes.GetNames()) {
      for (const std::string& pattern : patterns) {
        if (MatchControlPath(pattern, name)) table.Set(code, padding);
      }
    }
  }
}

}  // namespace kvq
