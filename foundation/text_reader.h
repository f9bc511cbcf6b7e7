#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "foundation/text_scanner.h"

namespace kvq {

// Free-form text (scripts, configuration, definitions, markup): spaces, tabs
// and CR LF line breaks are blanks, and with comments on so are "//" to the
// end of the line and "/*" to "*/". A lone CR or LF is no blank.
class CTextReader : public CTextScanner {
 public:
  // The bytes must outlive the reader; a negative length is an internal error.
  CTextReader(const char* text, int length, bool comments);
  // Reads a copy of the string's bytes.
  CTextReader(const std::string& text, bool comments);
  CTextReader(const CTextReader&) = delete;
  CTextReader& operator=(const CTextReader&) = delete;

  void Reset(const char* text, int length, bool comments);

  // True when nothing but blanks is left (the blanks are skipped).
  bool IsAtEnd() override;
  // Moves past blanks and comments.
  void SkipWhitespace() { SkipBlanks(); }
  // Moves past the rest of the current line and its CR LF.
  void SkipLineComment();
  // Like ReadStringLiteral, but tabs and line breaks are characters of the
  // literal (and count as lines).
  int ReadLongStringLiteral(std::string& text);
  // The line where the literal just read by ReadLongStringLiteral opens, when it ran over lines
  // and nothing but blanks was read after it; else 0. A quote left open on its line takes the
  // next quote as its end, and what follows is refused: this names where it opened.
  int GetOpenLineOfTextJustRead() const;
  // The character at the cursor, without skipping anything.
  int ReadRawChar(std::string& text);
  // The line of a "/*" that runs to the end of the text unclosed; 0 when there is none.
  int GetUnclosedCommentLine() const { return m_unclosedCommentLine; }

 private:
  friend int ReadUntilDelimiters(CTextReader& reader, bool stopAtBlanks, std::string& text,
                                 std::initializer_list<std::string_view> delimiters);

  int SkipBlanks() override;
  // Past the comment that starts at the cursor, counting its line breaks.
  void SkipComment();

  std::string m_copy;
  int m_unclosedCommentLine = 0;
  int m_textOpenLine = 0;
  const char* m_textEnd = nullptr;
};

// Skips blanks, then takes raw text up to the first place where one of the
// delimiters begins (in the order given; an empty one ends the list), a CR LF,
// a space or tab when stopAtBlanks, or with comments on a comment start.
// Returns 0, or 2 when nothing is left after the blanks.
int ReadUntilDelimiters(CTextReader& reader, bool stopAtBlanks, std::string& text,
                        std::initializer_list<std::string_view> delimiters);

}  // namespace kvq
