#pragma once

#include <string>
#include <string_view>

#include "foundation/token_source.h"

namespace kvq {

// What the two text readers share: a cursor over Shift_JIS bytes (a lead
// byte and its trail always travel together), the token rules and the peek.
// The readers differ only in what counts as a blank, which SkipBlanks
// decides. The bytes are not owned.
class CTextScanner : public CTokenSource {
 public:
  int NextToken(std::string& text) override;
  int ReadStringLiteral(std::string& text) override;
  int ReadCharLiteral(std::string& text) override;
  int ReadIdentifier(std::string& text) override;
  int ReadDigitWord(std::string& text) override;
  int ReadInteger(std::string& text) override;
  int ReadOperator(std::string& text) override;
  int PeekToken(std::string& text) override;
  int ExpectOperator(std::string_view op) override;
  int GetLine() const override { return m_line; }
  void SkipToken() override;
  CTokenPosition SavePosition() const override;
  void RestorePosition(const CTokenPosition& position) override;

  // The bytes, for parsers that read part of the text themselves.
  const char* GetTextStart() const { return m_start; }
  const char* GetTextEnd() const { return m_end; }
  const char* GetCursor() const { return m_cursor; }
  // Moves the cursor within the text (clamped to it); the line is kept.
  void SetCursor(const char* cursor);

 protected:
  // The source-file code and line of the reader's negative-length error.
  CTextScanner(int errorFileCode, int errorLine) : m_errorFileCode(errorFileCode), m_errorLine(errorLine) {}

  // Points the scanner at new bytes: cursor at the start, line 1, no peek.
  // A negative length is an internal error.
  void Attach(const char* text, int length, bool comments);
  // Moves past blanks; 0 when a token may follow, else the result code
  // (end of text, or end of line for the line-oriented reader).
  virtual int SkipBlanks() = 0;

  // Past the character at p: two bytes for a lead byte, clipped at the end.
  const char* NextChar(const char* p) const;
  bool IsLineBreakAt(const char* p) const { return p + 1 < m_end && p[0] == '\r' && p[1] == '\n'; }
  bool IsCommentStartAt(const char* p) const {
    return m_comments && p[0] == '/' && p + 1 < m_end && (p[1] == '/' || p[1] == '*');
  }
  // The next CR LF at or after p, or the end.
  const char* FindLineBreak(const char* p) const;
  // Reads a quoted literal at the cursor; long literals take tabs and line
  // breaks as characters.
  int ScanLiteral(char quote, bool isLong, std::string& text);

  const char* m_start = nullptr;
  const char* m_end = nullptr;
  const char* m_cursor = nullptr;
  int m_line = 1;
  bool m_comments = false;

 private:
  int ScanToken(std::string& text);
  int ScanWord(std::string& text, bool digitFirst);
  int ScanInteger(std::string& text);
  int ScanOperator(std::string& text);
  // Skips blanks, then runs scan unless a result code came first.
  template <typename Scan>
  int AfterBlanks(Scan scan);

  int m_errorFileCode;
  int m_errorLine;
  std::string m_literal;  // a literal's text while it is read, kept to spare allocations
  bool m_peeked = false;
  const char* m_peekFrom = nullptr;
  CTokenPosition m_peekEnd;
};

}  // namespace kvq
