#include "game/state/save_comments.h"

#include <vector>

#include "foundation/error_box.h"
#include "foundation/file_path.h"
#include "foundation/file_stream.h"
#include "foundation/token_source.h"
#include "foundation/tokenizer.h"
#include "script/values/script_errors.h"

namespace kvq {
namespace {

// A token of any kind; the statuses below it (end of line, end of text, ...) mean none.

class CSaveCommentReader {
 public:
  CSaveCommentReader(CTokenizer& tokens, const SaveCommentErrorLines& lines) : m_tokens(tokens), m_lines(lines) {}

  // Reads the line's three fields; false when a missing field leaves the rest of the line empty.
  bool ReadFields(CSaveComment& entry) {
    return ReadField(entry.label, m_lines.noLabel) && ReadComma(m_lines.noFirstComma) &&
           ReadField(entry.picture, m_lines.noPicture) && ReadComma(m_lines.noSecondComma) &&
           ReadField(entry.comment, m_lines.noComment);
  }

 private:
  bool ReadField(std::string& field, int line) {
    if (m_tokens.NextToken(field) >= kTokenInteger) return true;
    field.clear();
    return Missing(line);
  }

  bool ReadComma(int line) {
    std::string op;
    if (m_tokens.NextToken(op) == kTokenOperator && op == ",") return true;
    return Missing(line);
  }

  bool Missing(int line) const {
    if (line != 0) RaiseScriptInternalError(m_lines.fileCode, line);
    return false;
  }

  CTokenizer& m_tokens;
  const SaveCommentErrorLines& m_lines;
};

// The line holds nothing but blanks and comments, or it is a "#" line.
bool IsSkippedLine(CTokenizer& tokens) {
  if (tokens.IsAtEndOfLine()) return true;
  std::string first;
  return tokens.PeekToken(first) == kTokenOperator && first == "#";
}

}  // namespace

void ReadSaveComments(const CFilePath& path, const SaveCommentErrorLines& lines, SaveCommentTable& table) {
  std::vector<uint8_t> bytes;
  const int code = ReadWholeFile(path, bytes, false);
  if (code != 0) RaiseLoadError(lines.fileCode, lines.cannotRead, static_cast<uint32_t>(code));
  ParseSaveComments(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()), lines, table);
}

void ParseSaveComments(const std::string& text, const SaveCommentErrorLines& lines, SaveCommentTable& table) {
  table.clear();
  CTokenizer tokens(text.data(), static_cast<int>(text.size()), true);
  tokens.SetOperators(InitDefaultOperators());
  CSaveCommentReader reader(tokens, lines);
  while (!tokens.IsAtEnd()) {
    if (!IsSkippedLine(tokens)) {
      CSaveComment entry;
      entry.line = tokens.GetLine();
      reader.ReadFields(entry);
      if (table.count(entry.label) != 0) RaiseScriptInternalError(lines.fileCode, lines.duplicateLabel);
      table.emplace(entry.label, std::move(entry));
    }
    tokens.NextLine();
  }
}

const CSaveComment* FindSaveComment(const SaveCommentTable& table, const std::string& label) {
  if (label.empty()) return nullptr;
  const auto found = table.find(label);
  return found == table.end() ? nullptr : &found->second;
}

}  // namespace kvq
