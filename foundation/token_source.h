#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kvq {

// Results of the reading operations; NextToken answers a token kind instead
// of 0 on success.
constexpr int kReadSuccess = 0;
constexpr int kReadEndOfText = 2;   // nothing left after blanks and comments
constexpr int kReadNoMatch = 3;     // another kind of text, or a literal without its closing quote
constexpr int kReadBadLiteral = 4;  // a tab or a line break inside a quoted literal
constexpr int kReadEndOfLine = 5;   // the line-oriented reader only

// Token kinds.
constexpr int kTokenInteger = 128;     // a run of decimal digits
constexpr int kTokenIdentifier = 129;  // letter, underscore or double-byte character first
constexpr int kTokenDigitWord = 130;   // a digit, then word characters (12ab)
constexpr int kTokenString = 131;      // "..."
constexpr int kTokenChar = 132;        // '...'
constexpr int kTokenOperator = 133;

// The process-wide operator table: one-character operators in a set, longer
// ones in registration order. Matching takes the longest operator at the
// cursor, the earlier registered among equally long ones, and falls back to
// the one-character set only when no longer one matches.
class COperatorTable {
 public:
  // Length of the operator at [p, end), or 0 when none matches.
  size_t Match(const char* p, const char* end) const;

 private:
  friend COperatorTable& ProcessOperatorTable();
  friend void RegisterOperators(std::initializer_list<std::string_view> operators);
  friend COperatorTable* InitDefaultOperators();
  COperatorTable() = default;

  void Register(std::string_view op);

  bool m_single[256] = {};
  bool m_defaultsRegistered = false;
  // Longer operators by their first byte, longest first, then in
  // registration order.
  std::vector<std::string> m_longer[256];
};

// The one table of the process.
COperatorTable& ProcessOperatorTable();
// Adds operators to the table; an empty string ends the list.
void RegisterOperators(std::initializer_list<std::string_view> operators);
// Registers the 40 default operators on the first call and returns the table.
COperatorTable* InitDefaultOperators();

// Where a reader stands, for going back: the cursor (a byte offset, or the
// entry index of a token set) and the line; the line-oriented reader also
// keeps its line start and open block comment.
struct CTokenPosition {
  size_t offset = 0;
  int line = 1;
  size_t lineStart = 0;
  bool inBlockComment = false;
};

// One token stream, from text or from a precompiled token set. Every reading
// operation takes the string that receives the token's text.
class CTokenSource {
 public:
  virtual ~CTokenSource() = default;

  // The kind of the next token (128 to 133) or a result code.
  virtual int NextToken(std::string& text) = 0;
  virtual int ReadStringLiteral(std::string& text) = 0;
  virtual int ReadCharLiteral(std::string& text) = 0;
  virtual int ReadIdentifier(std::string& text) = 0;
  virtual int ReadDigitWord(std::string& text) = 0;
  virtual int ReadInteger(std::string& text) = 0;
  virtual int ReadOperator(std::string& text) = 0;
  // NextToken without moving.
  virtual int PeekToken(std::string& text) = 0;
  // Moves past op only when op is exactly the operator at the cursor.
  virtual int ExpectOperator(std::string_view op) = 0;
  virtual int GetLine() const = 0;
  virtual bool IsAtEnd() = 0;
  virtual void SkipToken() = 0;
  virtual CTokenPosition SavePosition() const = 0;
  virtual void RestorePosition(const CTokenPosition& position) = 0;

  // Every reader matches against the one process-wide table, whatever the handle.
  void SetOperators(const COperatorTable* table) { m_operators = table; }

 protected:
  const COperatorTable& Operators() const { return m_operators ? *m_operators : ProcessOperatorTable(); }

 private:
  const COperatorTable* m_operators = nullptr;
};

}  // namespace kvq
