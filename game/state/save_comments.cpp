/*
 * Turns the text of System/Save.def into a table of entries keyed by label, and looks entries up
 * in it. The whole file is read into memory and parsed line by line, with one tokenizer shared by
 * the parser and its field reader. A missing field or comma ends up in a single place, which
 * accepts the gap or raises an error depending on the caller's error lines. The table is emptied
 * before parsing adds anything, so no entry of an earlier read survives.
 */
#include "game/state/save_comments.h"

#include <string>
#include <utility>
#include <vector>

#include "foundation/error_box.h"
#include "foundation/error_detail.h"
#include "foundation/file_path.h"
#include "foundation/file_stream.h"
#include "foundation/token_source.h"
#include "foundation/tokenizer.h"
#include "script/values/script_errors.h"

namespace kvq {
namespace {

// The token a field or a comma was expected at: the reader stops at each line's end.
std::string DescribeFound(int kind, const std::string& text) {
  return kind == kReadEndOfLine ? "the end of the line" : DescribeToken(kind, text);
}

class CSaveCommentReader {
 public:
  CSaveCommentReader(CTokenizer& tokens, const SaveCommentErrorLines& lines) : m_tokens(tokens), m_lines(lines) {}

  // Reads the line's three fields; false when a missing field leaves the rest of the line empty.
  bool ReadFields(CSaveComment& entry) {
    // The chain stops at the first gap, and the fields behind it keep their empty defaults. For a
    // line with only "a", "b" the second comma is missing: the load screen's lines raise 622
    // there, while a 0 would leave the comment empty.
    return ReadField(entry.label, m_lines.noLabel, "the label (a quoted text) to begin the line") &&
           ReadComma(m_lines.noFirstComma, "after the label " + QuoteForDetail(entry.label)) &&
           ReadField(entry.picture, m_lines.noPicture, "the picture after the label " + QuoteForDetail(entry.label)) &&
           ReadComma(m_lines.noSecondComma, "after the picture") &&
           ReadField(entry.comment, m_lines.noComment, "the comment after the picture");
  }

 private:
  bool ReadField(std::string& field, int line, const std::string& expected) {
    std::string found;
    const int kind = m_tokens.NextToken(found);
    // Relies on the order of the token kinds: a bare integer passes as a field too.
    if (kind >= kTokenInteger) {
      field = std::move(found);
      return true;
    }
    field.clear();
    return Missing(line, expected, kind, found);
  }

  bool ReadComma(int line, const std::string& where) {
    std::string op;
    const int kind = m_tokens.NextToken(op);
    if (kind == kTokenOperator && op == ",") return true;
    return Missing(line, "\",\" " + where, kind, op);
  }

  // Each line is "label", "picture", "comment": the detail says which of them is missing.
  bool Missing(int line, const std::string& expected, int kind, const std::string& found) const {
    if (line == 0) return false;
    NoteErrorDetail("expected " + expected + ", found " + DescribeFound(kind, found) +
                    " (each line is \"LABEL\", \"PICTURE\", \"COMMENT\")");
    RaiseScriptInternalError(m_lines.fileCode, line);
  }

  CTokenizer& m_tokens;
  const SaveCommentErrorLines& m_lines;
};

// The line holds nothing but blanks and comments, or it is a "#" line.
bool IsSkippedLine(CTokenizer& tokens) {
  if (tokens.IsAtEndOfLine()) return true;
  std::string first;
  // Peeking leaves the token unread, so on other lines ReadFields still finds the label.
  return tokens.PeekToken(first) == kTokenOperator && first == "#";
}

}  // namespace

void ReadSaveComments(const CFilePath& path, const SaveCommentErrorLines& lines, SaveCommentTable& table) {
  std::vector<uint8_t> bytes;
  const int code = ReadWholeFile(path, bytes, false);
  if (code != 0) RaiseLoadError(lines.fileCode, lines.cannotRead, static_cast<uint32_t>(code));
  ParseSaveComments(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path, lines, table);
}

void ParseSaveComments(const std::string& text, const CFilePath& path, const SaveCommentErrorLines& lines,
                       SaveCommentTable& table) {
  table.clear();
  CTokenizer tokens(text.data(), static_cast<int>(text.size()), true);
  tokens.SetOperators(InitDefaultOperators());
  // A fault in the file names it and its line.
  const CReadingPlace place(path, &tokens);
  const CErrorPlaceScope reading(place);
  CSaveCommentReader reader(tokens, lines);
  std::map<std::string, int> labelLines;
  while (!tokens.IsAtEnd()) {
    if (!IsSkippedLine(tokens)) {
      CSaveComment entry;
      entry.line = tokens.GetLine();
      // The result is not needed, since an entry with gaps is stored too. Without a label it
      // counts under the empty one, so a second such line is a duplicate.
      reader.ReadFields(entry);
      const auto [first, added] = labelLines.emplace(entry.label, tokens.GetLine());
      if (!added) {
        NoteErrorDetail("the label " + QuoteForDetail(entry.label) + " has a line already (line " +
                        std::to_string(first->second) + "): a label is given once");
        RaiseScriptInternalError(lines.fileCode, lines.duplicateLabel);
      }
      // The key is copied from the label before the value takes the entry's strings; std::move by
      // itself moves nothing.
      table.emplace(entry.label, std::move(entry));
    }
    // Reading stops at the line's end, so this step is what moves on; it also drops anything after
    // the third field.
    tokens.NextLine();
  }
}

// The pointer leads into the table and holds only until the table is filled again or destroyed.
const CSaveComment* FindSaveComment(const SaveCommentTable& table, const std::string& label) {
  if (label.empty()) return nullptr;
  const auto found = table.find(label);
  return found == table.end() ? nullptr : &found->second;
}

}  // namespace kvq
