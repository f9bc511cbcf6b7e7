#include "game/scenario/scenario_refusals.h"

#include <algorithm>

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

std::string DescribeToken(int kind, const std::string& text) {
  switch (kind) {
    case kReadEndOfText:
      return "the end of the file";
    case kReadBadLiteral:
      return "a quoted text broken by a tab or a line break";
    case kReadNoMatch:
      return "a token that cannot be read (a quote that is never closed?)";
    case kTokenString:
      return "the text " + QuoteForDetail(text);
    default:
      return QuoteForDetail(text);
  }
}

std::string DescribeNextToken(CTextReader& reader) {
  std::string text;
  const int kind = reader.PeekToken(text);
  // A quote that is never closed is named by what follows it on its line.
  if (IsUnreadableToken(kind)) return "a quote that is not closed: " + SjisToUtf8(RestOfLine(reader));
  return DescribeToken(kind, text);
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

std::string RestOfLine(const CTextReader& reader) {
  const char* begin = reader.GetCursor();
  const char* end = reader.GetTextEnd();
  while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
  const char* stop = begin;
  while (stop < end && *stop != '\r' && *stop != '\n') ++stop;
  return std::string(begin, stop);
}

namespace {

char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Edits between the words, a swap of two neighbours counting one, case ignored.
size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t cost = Folded(a[i - 1]) == Folded(b[j - 1]) ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      if (i > 1 && j > 1 && Folded(a[i - 1]) == Folded(b[j - 2]) && Folded(a[i - 2]) == Folded(b[j - 1]))
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace

std::string NearestWord(const std::string& word, const std::vector<std::string>& candidates) {
  // Short words take one edit, longer ones two: more would match unrelated words.
  const size_t allowed = word.size() <= 4 ? 1 : 2;
  std::string nearest;
  size_t best = allowed + 1;
  for (const std::string& candidate : candidates) {
    const size_t distance = EditDistance(word, candidate);
    if (distance < best) {
      best = distance;
      nearest = candidate;
    }
  }
  return nearest;
}

}  // namespace kvq
