/*
 * Reads text one line at a time: SkipBlanks stops at a CR LF without passing it, and NextLine or
 * ReadRestOfLine moves on. Both cross the break through EnterLineAfter, which keeps the cursor,
 * line start and line count in step. A block comment still open at the break is remembered in
 * m_inBlockComment, and NextLine finishes it before it looks for a token.
 */
#include "foundation/tokenizer.h"

namespace kvq {

// A negative length is reported as source 10271, line 439.
CTokenizer::CTokenizer(const char* text, int length, bool comments) : CTextScanner(10271, 439) {
  Reset(text, length, comments);
}

void CTokenizer::Reset(const char* text, int length, bool comments) {
  Attach(text, length, comments);
  m_lineStart = text;
  m_inBlockComment = false;
}

// line blanks -> { " " | TAB | "/*" ... "*/" } [ "//" ... | "/*" ... ] CR LF
int CTokenizer::SkipBlanks() {
  while (m_cursor < m_end) {
    const char c = *m_cursor;
    if (c == ' ' || c == '\t') {
      ++m_cursor;
      continue;
    }
    if (IsLineBreakAt(m_cursor)) return kReadEndOfLine;
    if (!IsCommentStartAt(m_cursor)) return kReadSuccess;
    if (m_cursor[1] == '/') {
      m_cursor = FindLineBreak(m_cursor);
      continue;
    }
    // A block comment: closed on this line, or left open at the line break.
    const char* p = m_cursor + 2;
    while (p + 1 < m_end && !(p[0] == '*' && p[1] == '/') && !IsLineBreakAt(p)) ++p;
    if (p + 1 < m_end && p[0] == '*') {
      m_cursor = p + 2;
      continue;
    }
    // The cursor stops on the break itself, so the next pass of the loop answers end of line; with
    // no break left, the comment takes the rest of the text.
    m_cursor = p + 1 < m_end ? p : m_end;
    m_inBlockComment = true;
  }
  return kReadEndOfText;
}

void CTokenizer::EnterLineAfter(const char* lineBreak) {
  m_cursor = lineBreak + 2;
  m_lineStart = m_cursor;
  ++m_line;
}

bool CTokenizer::FinishBlockComment() {
  const char* p = m_cursor;
  while (p + 1 < m_end) {
    if (p[0] == '*' && p[1] == '/') {
      m_cursor = p + 2;
      m_inBlockComment = false;
      return true;
    }
    if (IsLineBreakAt(p)) {
      // The scan resumes at the first byte of the new line, which may already close the comment.
      EnterLineAfter(p);
      p = m_cursor;
      continue;
    }
    ++p;
  }
  m_cursor = m_end;
  return false;
}

bool CTokenizer::NextLine() {
  if (m_cursor == m_end) return true;
  const char* lineBreak = FindLineBreak(m_cursor);
  if (lineBreak == m_end) {
    m_cursor = m_end;
    return true;
  }
  EnterLineAfter(lineBreak);
  if (m_inBlockComment && !FinishBlockComment()) return true;
  return SkipBlanks() != kReadSuccess;
}

bool CTokenizer::IsAtEndOfLine() {
  // SkipBlanks can move the cursor and set the open comment flag, so both are put back.
  const CTokenPosition here = SavePosition();
  const bool blank = SkipBlanks() != kReadSuccess;
  RestorePosition(here);
  return blank;
}

bool CTokenizer::MatchText(std::string_view text) const {
  const char* p = m_cursor;
  for (char c : text) {
    if (p == m_end) return true;
    if (*p++ != c) return false;
  }
  return true;
}

int CTokenizer::ReadRestOfLine(std::string& text) {
  if (m_cursor == m_end) return kReadEndOfText;
  const char* lineBreak = FindLineBreak(m_cursor);
  text.assign(m_cursor, lineBreak);
  // A last line without CR LF still succeeds; the next call then answers end of text.
  if (lineBreak == m_end) {
    m_cursor = m_end;
  } else {
    EnterLineAfter(lineBreak);
  }
  return kReadSuccess;
}

CTokenPosition CTokenizer::SavePosition() const {
  CTokenPosition position = CTextScanner::SavePosition();
  position.lineStart = static_cast<size_t>(m_lineStart - m_start);
  position.inBlockComment = m_inBlockComment;
  return position;
}

void CTokenizer::RestorePosition(const CTokenPosition& position) {
  CTextScanner::RestorePosition(position);
  const size_t length = static_cast<size_t>(m_end - m_start);
  // An offset beyond this text is held to its end, keeping the pointer in range.
  m_lineStart = m_start + (position.lineStart < length ? position.lineStart : length);
  m_inBlockComment = position.inBlockComment;
}

}  // namespace kvq
