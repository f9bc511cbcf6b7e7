#pragma once

#include <string>
#include <string_view>

#include "foundation/text_scanner.h"

namespace kvq {

// Line-oriented text (the game's definition files): blanks are spaces and
// tabs on the current line only, and reaching the CR LF (left in place)
// answers 5, end of line, until NextLine moves on. With comments on, "//"
// ends the line and "/*" may run on over line breaks.
class CTokenizer : public CTextScanner {
 public:
  // The bytes must outlive the tokenizer; a negative length is an internal error.
  CTokenizer(const char* text, int length, bool comments);
  CTokenizer(const CTokenizer&) = delete;
  CTokenizer& operator=(const CTokenizer&) = delete;

  void Reset(const char* text, int length, bool comments);

  // The cursor is at the end of the text.
  bool IsAtEnd() override { return m_cursor == m_end; }
  CTokenPosition SavePosition() const override;
  void RestorePosition(const CTokenPosition& position) override;

  bool IsAtLineStart() const { return m_cursor == m_lineStart; }
  // Nothing but blanks and comments is left on the line, or the text ended.
  bool IsAtEndOfLine();
  // The bytes at the cursor begin with text (running into the end of the
  // text also counts); the cursor does not move.
  bool MatchText(std::string_view text) const;
  // Moves to the start of the next line (through any block comment left
  // open) and skips its blanks; true when that line holds no token or the
  // text has ended.
  bool NextLine();
  // The raw rest of the line without its CR LF, moving past the CR LF.
  int ReadRestOfLine(std::string& text);

 private:
  int SkipBlanks() override;
  // Past the CR LF at p, counting the line.
  void EnterLineAfter(const char* lineBreak);
  // Continues an open block comment from the cursor over following lines;
  // false when the text ends inside it.
  bool FinishBlockComment();

  const char* m_lineStart = nullptr;
  bool m_inBlockComment = false;
};

}  // namespace kvq
