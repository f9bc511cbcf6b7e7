/*
 * Words the reports on refused tokens and raises them. The Refuse functions join what was expected
 * to what was found and end in a syntax error, so they do not return; ExpectOperator returns when
 * the operator is there. RefuseToken serves a caller that has already taken the token,
 * RefuseNextToken one that left it in the reader.
 */
#include "game/scenario/scenario_refusals.h"

#include <string>

#include "foundation/error_detail.h"
#include "foundation/text_reader.h"
#include "platform/sjis_utf8.h"
#include "script/values/script_errors.h"

namespace kvq {

bool IsUnreadableToken(int kind) { return kind == kReadNoMatch || kind == kReadBadLiteral; }

void ExpectOperator(CTextReader& reader, int fileCode, int line, const char* op, const std::string& where) {
  if (reader.ExpectOperator(op) != kReadSuccess)
    RefuseNextToken(fileCode, line, "\"" + std::string(op) + "\" " + where, reader);
}

std::string DescribeNextToken(CTextReader& reader) {
  std::string text;
  const int kind = reader.PeekToken(text);
  // A quote that is never closed is named by what follows it on its line.
  if (IsUnreadableToken(kind)) return "a quote that is not closed: " + SjisToUtf8(RestOfLine(reader));
  // Asked right after the peek, because the answer is about the text just read; 0 means that the
  // token needs no extra note.
  const int opened = reader.GetOpenLineOfTextJustRead();
  if (opened == 0) return DescribeToken(kind, text);
  return DescribeToken(kind, text) + " (the text that opens on line " + std::to_string(opened) +
         " is not closed on its line, so the next quote ends it)";
}

void RefuseToken(int fileCode, int line, const std::string& expected, int kind, const std::string& text) {
  RaiseScriptSyntaxError(fileCode, line, "expected " + expected + ", found " + DescribeToken(kind, text));
}

void RefuseNextToken(int fileCode, int line, const std::string& expected, CTextReader& reader) {
  RaiseScriptSyntaxError(fileCode, line, "expected " + expected + ", found " + DescribeNextToken(reader));
}

void RefuseWord(int fileCode, int line, const std::string& expected, const std::string& word) {
  RaiseScriptSyntaxError(fileCode, line, "expected " + expected + ", found " + QuoteForDetail(word));
}

// Copies the text and leaves the cursor where it is: "  a + b" before a line end gives "a + b",
// and the end of the text gives an empty string.
std::string RestOfLine(const CTextReader& reader) {
  const char* begin = reader.GetCursor();
  const char* end = reader.GetTextEnd();
  while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
  const char* stop = begin;
  while (stop < end && *stop != '\r' && *stop != '\n') ++stop;
  return std::string(begin, stop);
}

}  // namespace kvq
