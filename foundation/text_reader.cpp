/*
 * Reads free-form text by deciding what lies between tokens: the inherited token reads call
 * SkipBlanks first, which steps over spaces, tabs, CR LF pairs and comments and keeps the line
 * count. Reset attaches the bytes and clears what was remembered about the previous text. Long
 * literals and ReadUntilDelimiters work on the same cursor, so token reads and raw reads can be
 * mixed on one text.
 */
#include "foundation/text_reader.h"

#include <cstring>

namespace kvq {

// A negative length is reported as source 10279, line 466.
CTextReader::CTextReader(const char* text, int length, bool comments) : CTextScanner(10279, 466) {
  Reset(text, length, comments);
}

CTextReader::CTextReader(const std::string& text, bool comments) : CTextReader(nullptr, 0, comments) {
  // The bytes are attached only once m_copy holds them, because the cursor pointers must point
  // into the reader's own copy.
  m_copy = text;
  Reset(m_copy.data(), static_cast<int>(m_copy.size()), comments);
}

void CTextReader::Reset(const char* text, int length, bool comments) {
  m_unclosedCommentLine = 0;
  m_textOpenLine = 0;
  m_textEnd = nullptr;
  Attach(text, length, comments);
}

// blanks -> { " " | TAB | CR LF | "//" ... CR LF | "/*" ... "*/" }
int CTextReader::SkipBlanks() {
  while (m_cursor < m_end) {
    const char c = *m_cursor;
    if (c == ' ' || c == '\t') {
      ++m_cursor;
    } else if (IsLineBreakAt(m_cursor)) {
      m_cursor += 2;
      ++m_line;
    } else if (IsCommentStartAt(m_cursor)) {
      SkipComment();
    } else {
      return kReadSuccess;
    }
  }
  return kReadEndOfText;
}

void CTextReader::SkipComment() {
  if (m_cursor[1] == '/') {
    SkipLineComment();
    return;
  }
  // An unclosed block comment runs to the end of the text.
  const int opened = m_line;
  const char* p = m_cursor + 2;
  while (p + 1 < m_end && !(p[0] == '*' && p[1] == '/')) {
    if (IsLineBreakAt(p)) {
      ++m_line;
      ++p;
    }
    ++p;
  }
  if (p + 1 >= m_end) m_unclosedCommentLine = opened;
  m_cursor = p + 1 < m_end ? p + 2 : m_end;
}

void CTextReader::SkipLineComment() {
  const char* lineBreak = FindLineBreak(m_cursor);
  if (lineBreak == m_end) {
    m_cursor = m_end;
    return;
  }
  m_cursor = lineBreak + 2;
  ++m_line;
}

bool CTextReader::IsAtEnd() { return SkipBlanks() == kReadEndOfText; }

int CTextReader::ReadLongStringLiteral(std::string& text) {
  const int blanks = SkipBlanks();
  if (blanks != kReadSuccess) return blanks;
  const char* const start = m_cursor;
  const int result = ScanLiteral('"', true, text);
  if (result != kReadSuccess) return result;
  int breaks = 0;
  for (const char* p = start; p + 1 < m_cursor; ++p) breaks += IsLineBreakAt(p) ? 1 : 0;
  m_textOpenLine = breaks > 0 ? m_line : 0;
  m_textEnd = m_cursor;
  m_line += breaks;
  return result;
}

int CTextReader::GetOpenLineOfTextJustRead() const {
  if (m_textOpenLine == 0 || m_cursor < m_textEnd) return 0;
  for (const char* p = m_textEnd; p < m_cursor; ++p) {
    if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') return 0;
  }
  return m_textOpenLine;
}

int CTextReader::ReadRawChar(std::string& text) {
  if (m_cursor >= m_end) return kReadEndOfText;
  const char* next = NextChar(m_cursor);
  text.assign(m_cursor, next);
  m_cursor = next;
  return kReadSuccess;
}

int ReadUntilDelimiters(CTextReader& reader, bool stopAtBlanks, std::string& text,
                        std::initializer_list<std::string_view> delimiters) {
  if (reader.SkipBlanks() != kReadSuccess) {
    text.clear();
    return kReadEndOfText;
  }
  const char* const end = reader.m_end;
  const auto delimiterAt = [&](const char* p) {
    for (std::string_view d : delimiters) {
      if (d.empty()) break;
      if (d.size() <= static_cast<size_t>(end - p) && std::memcmp(p, d.data(), d.size()) == 0) return true;
    }
    return false;
  };
  const char* p = reader.m_cursor;
  while (p < end && !delimiterAt(p) && !reader.IsLineBreakAt(p) && !reader.IsCommentStartAt(p) &&
         !(stopAtBlanks && (*p == ' ' || *p == '\t'))) {
    p = reader.NextChar(p);
  }
  // With a delimiter right at the cursor the text is empty, the cursor stays and the result is
  // still kReadSuccess, so the caller must read the delimiter itself to get on.
  text.assign(reader.m_cursor, p);
  reader.m_cursor = p;
  return kReadSuccess;
}

}  // namespace kvq
