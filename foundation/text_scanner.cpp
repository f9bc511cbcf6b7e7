/*
 * Splits Shift_JIS bytes into strings, characters, integers, words and operators with one class
 * table and one cursor. The public reads go through AfterBlanks, which lets SkipBlanks of the
 * derived reader move to the next token and then runs one scan. A scan moves the cursor and sets
 * the text only when it succeeds, so after a mismatch another kind can be tried from the same
 * place. Attach must come before the first read. PeekToken and SkipToken share a remembered end
 * position, so that a peeked token need not be scanned again to be skipped.
 */
#include "foundation/text_scanner.h"

#include <cstring>

#include "foundation/error_box.h"
#include "foundation/shift_jis.h"

namespace kvq {
namespace {

enum : unsigned char { kDigit = 1, kLetter = 2, kUnderscore = 4, kLead = 8 };
constexpr unsigned char kWordStart = kLetter | kUnderscore | kLead;
constexpr unsigned char kWordPart = kWordStart | kDigit;

struct CharClasses {
  unsigned char of[256] = {};
  CharClasses() {
    for (int c = 0; c < 256; ++c) {
      if (c >= '0' && c <= '9') of[c] = kDigit;
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) of[c] = kLetter;
      if (IsLeadByte(c)) of[c] = kLead;
    }
    of[static_cast<unsigned char>('_')] = kUnderscore;
  }
};

const CharClasses kClasses;

// Where char is signed, byte 0x82 is -126 and would index before the array without the cast.
unsigned char ClassOf(char c) { return kClasses.of[static_cast<unsigned char>(c)]; }

}  // namespace

void CTextScanner::Attach(const char* text, int length, bool comments) {
  if (length < 0) RaiseFatalInternalError(m_errorFileCode, m_errorLine);
  m_start = text;
  m_end = text + length;
  m_cursor = text;
  m_line = 1;
  m_comments = comments;
  // The remembered peek belongs to the old bytes; kept, it could match a new text that begins at
  // the same address.
  m_peeked = false;
}

void CTextScanner::SetCursor(const char* cursor) {
  m_cursor = cursor < m_start ? m_start : cursor > m_end ? m_end : cursor;
}

const char* CTextScanner::NextChar(const char* p) const {
  return (ClassOf(*p) & kLead) && p + 1 < m_end ? p + 2 : p + 1;
}

// A trail byte is never CR, so the break can be searched byte by byte.
const char* CTextScanner::FindLineBreak(const char* p) const {
  while (p < m_end) {
    const void* cr = std::memchr(p, '\r', static_cast<size_t>(m_end - p));
    if (cr == nullptr) return m_end;
    p = static_cast<const char*>(cr);
    if (IsLineBreakAt(p)) return p;
    ++p;
  }
  return m_end;
}

template <typename Scan>
int CTextScanner::AfterBlanks(Scan scan) {
  // The scans read the byte at m_cursor without a bounds check, so SkipBlanks may return
  // kReadSuccess only with a byte left.
  const int blanks = SkipBlanks();
  return blanks != kReadSuccess ? blanks : scan();
}

// token -> string | char | integer | digit-word | identifier | operator
int CTextScanner::ScanToken(std::string& text) {
  const char c = *m_cursor;
  if (c == '"') {
    const int result = ScanLiteral('"', false, text);
    return result == kReadSuccess ? kTokenString : result;
  }
  if (c == '\'') {
    const int result = ScanLiteral('\'', false, text);
    return result == kReadSuccess ? kTokenChar : result;
  }
  const unsigned char cls = ClassOf(c);
  if (cls & kDigit) {
    // In "12+" this takes "12"; in "12ab" it refuses because a letter follows the digits, and
    // ScanWord then takes the whole "12ab" as a digit word.
    if (ScanInteger(text) == kReadSuccess) return kTokenInteger;
    ScanWord(text, true);  // cannot fail on a digit
    return kTokenDigitWord;
  }
  if (cls & kWordStart) {
    ScanWord(text, false);  // cannot fail on a word start
    return kTokenIdentifier;
  }
  const int result = ScanOperator(text);
  return result == kReadSuccess ? kTokenOperator : result;
}

// word -> first { letter | digit | "_" | double-byte character }
int CTextScanner::ScanWord(std::string& text, bool digitFirst) {
  const unsigned char first = ClassOf(*m_cursor);
  if (!(digitFirst ? (first & kDigit) : (first & kWordStart))) return kReadNoMatch;
  const char* p = m_cursor;
  while (p < m_end && (ClassOf(*p) & kWordPart)) p = NextChar(p);
  text.assign(m_cursor, p);
  m_cursor = p;
  return kReadSuccess;
}

// integer -> digit { digit }, not followed by a word character
int CTextScanner::ScanInteger(std::string& text) {
  const char* p = m_cursor;
  while (p < m_end && (ClassOf(*p) & kDigit)) ++p;
  if (p == m_cursor || (p < m_end && (ClassOf(*p) & kWordStart))) return kReadNoMatch;
  text.assign(m_cursor, p);
  m_cursor = p;
  return kReadSuccess;
}

int CTextScanner::ScanOperator(std::string& text) {
  const size_t length = Operators().Match(m_cursor, m_end);
  if (length == 0) return kReadNoMatch;
  text.assign(m_cursor, length);
  m_cursor += length;
  return kReadSuccess;
}

// literal -> quote { character | "\" character } quote
int CTextScanner::ScanLiteral(char quote, bool isLong, std::string& text) {
  if (*m_cursor != quote) return kReadNoMatch;
  const auto breaksLiteral = [&](const char* p) { return !isLong && (*p == '\t' || IsLineBreakAt(p)); };
  // The text is gathered in m_literal so that the caller's string keeps its old value when the
  // literal turns out bad or unclosed.
  std::string& taken = m_literal;
  taken.clear();
  const char* run = m_cursor + 1;  // start of the plain bytes not yet taken
  const char* p = run;
  while (p < m_end) {
    if (*p == quote) {
      taken.append(run, p);
      text.assign(taken);
      m_cursor = p + 1;
      return kReadSuccess;
    }
    if (breaksLiteral(p)) return kReadBadLiteral;
    if (*p == '\\') {
      // The bytes before the backslash are taken and the backslash itself is dropped: in "a\"b"
      // first a is stored, then the escaped quote and b together, giving a"b.
      taken.append(run, p);
      run = p + 1;  // the escaped character is taken as it stands
      if (run == m_end) return kReadNoMatch;
      if (breaksLiteral(run)) return kReadBadLiteral;
      p = NextChar(run);
      continue;
    }
    p = NextChar(p);
  }
  // An unclosed literal ends here with the cursor still on the opening quote.
  return kReadNoMatch;
}

int CTextScanner::NextToken(std::string& text) {
  return AfterBlanks([&] { return ScanToken(text); });
}

int CTextScanner::ReadStringLiteral(std::string& text) {
  return AfterBlanks([&] { return ScanLiteral('"', false, text); });
}

int CTextScanner::ReadCharLiteral(std::string& text) {
  return AfterBlanks([&] { return ScanLiteral('\'', false, text); });
}

int CTextScanner::ReadIdentifier(std::string& text) {
  return AfterBlanks([&] { return ScanWord(text, false); });
}

int CTextScanner::ReadDigitWord(std::string& text) {
  return AfterBlanks([&] { return ScanWord(text, true); });
}

int CTextScanner::ReadInteger(std::string& text) {
  return AfterBlanks([&] { return ScanInteger(text); });
}

int CTextScanner::ReadOperator(std::string& text) {
  return AfterBlanks([&] { return ScanOperator(text); });
}

int CTextScanner::ExpectOperator(std::string_view op) {
  return AfterBlanks([&] {
    const size_t length = Operators().Match(m_cursor, m_end);
    // The longest operator must equal op: with "+=" in the table, asking for "+" in front of "+="
    // fails and leaves the cursor before "+=".
    if (length == 0 || std::string_view(m_cursor, length) != op) return kReadNoMatch;
    m_cursor += length;
    return kReadSuccess;
  });
}

int CTextScanner::PeekToken(std::string& text) {
  const CTokenPosition before = SavePosition();
  const int result = NextToken(text);
  // After a failed peek this lies just past the blanks, which is also where a failed NextToken
  // stops.
  m_peekEnd = SavePosition();
  RestorePosition(before);
  m_peeked = true;
  m_peekFrom = m_cursor;
  return result;
}

void CTextScanner::SkipToken() {
  // A remembered end counts only while the cursor stands where the peek began; after other reads
  // the token is scanned anew.
  if (m_peeked && m_cursor == m_peekFrom) {
    RestorePosition(m_peekEnd);
    m_peeked = false;
    return;
  }
  std::string dropped;
  NextToken(dropped);
}

CTokenPosition CTextScanner::SavePosition() const {
  CTokenPosition position;
  position.offset = static_cast<size_t>(m_cursor - m_start);
  position.line = m_line;
  return position;
}

void CTextScanner::RestorePosition(const CTokenPosition& position) {
  const size_t length = static_cast<size_t>(m_end - m_start);
  // The offset is clamped because a position may come from a longer text that was attached before.
  m_cursor = m_start + (position.offset < length ? position.offset : length);
  m_line = position.line;
}

}  // namespace kvq
