/*
 * Checks how script text is cut into tokens, with Shift_JIS words, literals, comments, operators
 * and line counting. Most cases go through Tokens, which runs a reader up to its first result code
 * and hands back kinds, texts and lines for comparison with a table. The other tests call the
 * single reading operations and look at the cursor, the line and the text left behind. The
 * operator table belongs to the whole process and must be filled before tokens are read, so those
 * tests call InitDefaultOperators first.
 */
#include "foundation/text_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/tokenizer.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/token_checks.h"

namespace kvq {
namespace {

// The defaulted comparison lets EXPECT_EQ compare whole vectors of tokens, and the stream operator
// below makes a mismatch readable.
struct Token {
  int kind;
  std::string text;
  int line;
  bool operator==(const Token&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Token& t) {
  return os << "{" << t.kind << ", \"" << t.text << "\", " << t.line << "}";
}

// Every token up to and including the first result code; the line is the
// one after the token was read.
std::vector<Token> Tokens(const std::string& text, bool comments = true) {
  InitDefaultOperators();
  CTextReader reader(text, comments);
  std::vector<Token> tokens;
  for (;;) {
    std::string token = "(none)";
    const int kind = reader.NextToken(token);
    // Result codes lie below kTokenInteger. For them the text is stored as empty, so the table
    // does not depend on what a failed read leaves in it.
    tokens.push_back({kind, kind >= kTokenInteger ? token : "", reader.GetLine()});
    // Any result code has to end the loop: after kReadNoMatch the cursor stays where it is, and
    // the next call would give the same answer forever.
    if (kind < kTokenInteger) return tokens;
  }
}

// Shift_JIS words: 表 and ソ end in the trail byte 0x5C, the backslash.
const std::string kHyouSjis = "\x95\x5C";
const std::string kSo = "\x83\x5C";
const std::string kKanji = "\x8A\xBF";  // 漢

struct TokenCase {
  const char* name;
  std::string text;
  bool comments;
  std::vector<Token> expected;
};

const TokenCase kTokenCases[] = {
    {"kinds", "abc 123 1st 12ab \"s t\" 'c' += _x9", true,
     {{kTokenIdentifier, "abc", 1}, {kTokenInteger, "123", 1}, {kTokenDigitWord, "1st", 1},
      {kTokenDigitWord, "12ab", 1}, {kTokenString, "s t", 1}, {kTokenChar, "c", 1},
      {kTokenOperator, "+=", 1}, {kTokenIdentifier, "_x9", 1}, {kReadEndOfText, "", 1}}},
    {"compound operator", "a+=1", true,
     {{kTokenIdentifier, "a", 1}, {kTokenOperator, "+=", 1}, {kTokenInteger, "1", 1}, {kReadEndOfText, "", 1}}},
    {"split operator", "a+ =1", true,
     {{kTokenIdentifier, "a", 1}, {kTokenOperator, "+", 1}, {kTokenOperator, "=", 1},
      {kTokenInteger, "1", 1}, {kReadEndOfText, "", 1}}},
    {"line comment on", "x//y", true, {{kTokenIdentifier, "x", 1}, {kReadEndOfText, "", 1}}},
    {"line comment off", "x//y", false,
     {{kTokenIdentifier, "x", 1}, {kTokenOperator, "//", 1}, {kTokenIdentifier, "y", 1}, {kReadEndOfText, "", 1}}},
    {"digits then double-byte", "123" + kKanji, true, {{kTokenDigitWord, "123" + kKanji, 1}, {kReadEndOfText, "", 1}}},
    {"double-byte identifiers", kHyouSjis + "x " + kSo + "_1 " + kKanji, true,
     {{kTokenIdentifier, kHyouSjis + "x", 1}, {kTokenIdentifier, kSo + "_1", 1}, {kTokenIdentifier, kKanji, 1},
      {kReadEndOfText, "", 1}}},
    {"trail byte 0x5C in a string", "\"" + kHyouSjis + "\" \"a" + kSo + "\"", true,
     {{kTokenString, kHyouSjis, 1}, {kTokenString, "a" + kSo, 1}, {kReadEndOfText, "", 1}}},
    {"escaped quote", "\"ab\\\" cd\" x", true,
     {{kTokenString, "ab\" cd", 1}, {kTokenIdentifier, "x", 1}, {kReadEndOfText, "", 1}}},
    {"escapes are taken literally", "'\\n\\\\\\'' \"\\" + kHyouSjis + "\"", true,
     {{kTokenChar, "n\\'", 1}, {kTokenString, kHyouSjis, 1}, {kReadEndOfText, "", 1}}},
    {"lone CR inside a literal", "\"a\rb\"", true, {{kTokenString, "a\rb", 1}, {kReadEndOfText, "", 1}}},
    {"line breaks and comments count lines", "a\r\nb /* 1\r\n 2\r\n */ c // x\r\n\r\nd", true,
     {{kTokenIdentifier, "a", 1}, {kTokenIdentifier, "b", 2}, {kTokenIdentifier, "c", 4},
      {kTokenIdentifier, "d", 6}, {kReadEndOfText, "", 6}}},
    {"lone LF is no blank", "a\nb", true, {{kTokenIdentifier, "a", 1}, {kReadNoMatch, "", 1}}},
    {"lone CR is no blank", "a\rb", true, {{kTokenIdentifier, "a", 1}, {kReadNoMatch, "", 1}}},
    {"unclosed block comment", "a /* b\r\n c", true, {{kTokenIdentifier, "a", 1}, {kReadEndOfText, "", 2}}},
    {"unterminated string", "a \"bc", true, {{kTokenIdentifier, "a", 1}, {kReadNoMatch, "", 1}}},
    {"escape at the end", "\"bc\\", true, {{kReadNoMatch, "", 1}}},
    {"tab in a string", "\"b\tc\"", true, {{kReadBadLiteral, "", 1}}},
    {"line break in a string", "\"b\r\nc\"", true, {{kReadBadLiteral, "", 1}}},
    {"escaped tab", "'\\\t'", true, {{kReadBadLiteral, "", 1}}},
    {"escaped line break", "'\\\r\n'", true, {{kReadBadLiteral, "", 1}}},
    {"escaped lone LF", "'\\\n'", true, {{kTokenChar, "\n", 1}, {kReadEndOfText, "", 1}}},
    {"longest operator first", "<=<>=!===&&|| \\", true,
     {{kTokenOperator, "<=", 1}, {kTokenOperator, "<", 1}, {kTokenOperator, ">=", 1},
      {kTokenOperator, "!=", 1}, {kTokenOperator, "==", 1}, {kTokenOperator, "&&", 1},
      {kTokenOperator, "||", 1}, {kTokenOperator, "\\", 1}, {kReadEndOfText, "", 1}}},
    {"no operator", "a ^", true, {{kTokenIdentifier, "a", 1}, {kReadNoMatch, "", 1}}},
    {"half-width katakana is no word", "\xB1", true, {{kReadNoMatch, "", 1}}},
    {"lead byte cut off by the end", "ab\x81", true, {{kTokenIdentifier, "ab\x81", 1}, {kReadEndOfText, "", 1}}},
    {"empty text", "", true, {{kReadEndOfText, "", 1}}},
};

TEST(TextReaderTest, TokenTable) {
  for (const TokenCase& c : kTokenCases) EXPECT_EQ(Tokens(c.text, c.comments), c.expected) << c.name;
}

// Registering changes the one table of the process, so this uses a
// character no other text here contains.
TEST(TextReaderTest, RegisteredOperatorsMatchLongestFirst) {
  const COperatorTable* table = InitDefaultOperators();
  EXPECT_EQ(InitDefaultOperators(), table);
  // The list is not in order of length, yet five tildes must be read as three and two. Had the
  // entry after the empty string been registered too, they would be read as four and one.
  RegisterOperators({"~~~", "~", "~~", "", "~~~~"});  // the empty string ends the list
  EXPECT_EQ(Tokens("~~~~~ ~~ ~ ~+"),
            (std::vector<Token>{{kTokenOperator, "~~~", 1}, {kTokenOperator, "~~", 1}, {kTokenOperator, "~~", 1},
                                {kTokenOperator, "~", 1}, {kTokenOperator, "~", 1}, {kTokenOperator, "+", 1},
                                {kReadEndOfText, "", 1}}));
}

TEST(TextReaderTest, FailedReadsLeaveTheCursorAtTheToken) {
  InitDefaultOperators();
  CTextReader reader(std::string("  12ab \"open"), true);
  std::string text = "kept";
  // The whole token has to be of the kind asked for: 12ab is no integer although it starts with
  // digits. A refused read leaves both the text and the cursor alone, so a caller can try one kind
  // after another.
  EXPECT_EQ(reader.ReadInteger(text), kReadNoMatch);
  EXPECT_EQ(reader.ReadIdentifier(text), kReadNoMatch);
  EXPECT_EQ(reader.ReadStringLiteral(text), kReadNoMatch);
  EXPECT_EQ(reader.ReadOperator(text), kReadNoMatch);
  EXPECT_EQ(text, "kept");
  EXPECT_EQ(reader.ReadDigitWord(text), kReadSuccess);
  EXPECT_EQ(text, "12ab");
  EXPECT_EQ(reader.ReadStringLiteral(text), kReadNoMatch);
  // The blank before the literal is skipped, but the cursor stays on the opening quote and not
  // somewhere inside the unclosed text.
  EXPECT_EQ(*reader.GetCursor(), '"');
  EXPECT_EQ(reader.NextToken(text), kReadNoMatch);
  EXPECT_EQ(*reader.GetCursor(), '"');
}

TEST(TextReaderTest, ReadingOperationsAnswerEndOfText) {
  InitDefaultOperators();
  CTextReader reader(std::string(" /* c */ \r\n"), true);
  ExpectEveryReadAnswers(reader, kReadEndOfText);
  std::string text;
  EXPECT_EQ(reader.ReadLongStringLiteral(text), kReadEndOfText);
  EXPECT_TRUE(reader.IsAtEnd());
  EXPECT_EQ(reader.GetLine(), 2);
}

TEST(TextReaderTest, ExpectOperatorNeedsTheWholeOperator) {
  InitDefaultOperators();
  CTextReader reader(std::string("+= ++ x"), true);
  // The operator is read whole before it is compared, so a + is not taken off the front of += and
  // the failed try leaves += for the next call.
  EXPECT_EQ(reader.ExpectOperator("+"), kReadNoMatch);
  EXPECT_EQ(reader.ExpectOperator("+="), kReadSuccess);
  EXPECT_EQ(reader.ExpectOperator("+"), kReadNoMatch);
  EXPECT_EQ(reader.ExpectOperator("++"), kReadSuccess);
  EXPECT_EQ(reader.ExpectOperator("x"), kReadNoMatch);
  std::string text;
  EXPECT_EQ(reader.ReadIdentifier(text), kReadSuccess);
}

TEST(TextReaderTest, PeekSkipAndPositions) {
  InitDefaultOperators();
  CTextReader reader(std::string("a\r\n  b c"), true);
  std::string text;
  EXPECT_EQ(reader.NextToken(text), kTokenIdentifier);
  EXPECT_EQ(reader.PeekToken(text), kTokenIdentifier);
  EXPECT_EQ(text, "b");
  EXPECT_EQ(reader.GetLine(), 1);  // the peek moved nothing
  reader.SkipToken();              // jumps to the peeked end
  EXPECT_EQ(reader.GetLine(), 2);
  // Saved between b and c. After the restore c must be read again from the cursor, whatever the
  // earlier peek remembered.
  const CTokenPosition atC = reader.SavePosition();
  EXPECT_EQ(reader.PeekToken(text), kTokenIdentifier);
  EXPECT_EQ(reader.ReadIdentifier(text), kReadSuccess);  // the cursor moved: the peek is stale
  reader.RestorePosition(atC);
  EXPECT_EQ(reader.NextToken(text), kTokenIdentifier);
  EXPECT_EQ(text, "c");
  EXPECT_TRUE(reader.IsAtEnd());

  CTextReader fresh(std::string("x y"), true);
  fresh.SkipToken();  // without a peek it reads and drops one token
  EXPECT_EQ(fresh.NextToken(text), kTokenIdentifier);
  EXPECT_EQ(text, "y");
}

TEST(TextReaderTest, LongLiteralsRawCharactersAndLineSkips) {
  InitDefaultOperators();
  CTextReader reader(std::string("\"a\tb\r\nc\\\"\" " + kHyouSjis + "x // rest\r\ny"), true);
  std::string text;
  EXPECT_EQ(reader.ReadLongStringLiteral(text), kReadSuccess);
  EXPECT_EQ(text, "a\tb\r\nc\"");
  EXPECT_EQ(reader.GetLine(), 2);  // breaks inside a long literal are lines too
  EXPECT_EQ(reader.GetOpenLineOfTextJustRead(), 1);
  // ReadRawChar does not skip blanks itself, as the single blank read further down shows, so the
  // one after the literal is passed here.
  reader.SkipWhitespace();
  EXPECT_EQ(reader.ReadRawChar(text), kReadSuccess);
  EXPECT_EQ(text, kHyouSjis);
  EXPECT_EQ(reader.ReadRawChar(text), kReadSuccess);
  EXPECT_EQ(text, "x");
  EXPECT_EQ(reader.ReadRawChar(text), kReadSuccess);
  EXPECT_EQ(text, " ");
  EXPECT_EQ(reader.GetOpenLineOfTextJustRead(), 0) << "more than blanks was read since";
  // The cursor stands on the two slashes. The skip also takes the line break, so y is the next
  // character.
  reader.SkipLineComment();
  EXPECT_EQ(reader.GetLine(), 3);
  EXPECT_EQ(reader.ReadRawChar(text), kReadSuccess);
  EXPECT_EQ(text, "y");
  EXPECT_EQ(reader.ReadRawChar(text), kReadEndOfText);
}

TEST(TextReaderTest, ReadUntilDelimiters) {
  InitDefaultOperators();
  struct Case {
    std::string text;
    bool stopAtBlanks;
    bool comments;
    std::string expected;
    std::string rest;
  } const cases[] = {
      {"  ab cd>ef", false, true, "ab cd", ">ef"},
      {"ab cd>ef", true, true, "ab", " cd>ef"},
      {"ab\"cd>", false, true, "ab", "\"cd>"},
      {"ab\r\ncd", false, true, "ab", "\r\ncd"},
      {"a\nb\tc", false, true, "a\nb\tc", ""},
      {"ab//c", false, true, "ab", "//c"},
      {"ab/*c", false, false, "ab/*c", ""},
      {kHyouSjis + kSo + "\\x", false, true, kHyouSjis + kSo, "\\x"},
  };
  for (const Case& c : cases) {
    CTextReader reader(c.text, c.comments);
    std::string text;
    // The empty string ends the delimiter list, so the b after it stops nothing and "ab cd" is
    // read in full. A line break or a quote stops the read even when blanks do not, and a comment
    // start does so only with comments on.
    EXPECT_EQ(ReadUntilDelimiters(reader, c.stopAtBlanks, text, {">", "\"", "\\", "", "b"}), kReadSuccess);
    EXPECT_EQ(text, c.expected) << c.text;
    // The delimiter is not consumed; it is the first byte of the rest.
    EXPECT_EQ(std::string(reader.GetCursor(), reader.GetTextEnd()), c.rest) << c.text;
  }
  CTextReader empty(std::string("  "), true);
  std::string text = "x";
  EXPECT_EQ(ReadUntilDelimiters(empty, false, text, {">"}), kReadEndOfText);
  // Unlike the single reads, which keep the text on failure, this one empties it.
  EXPECT_EQ(text, "");
}

TEST(TextReaderTest, NegativeLengthIsAnInternalError) {
  ExpectInternalError([] { CTextReader(nullptr, -1, true); }, 10279, 466);
  ExpectInternalError([] { CTokenizer(nullptr, -5, false); }, 10271, 439);
  CTextReader reader(std::string("x"), true);
  // Reset makes the same check as the constructor and reports the same numbers; CTokenizer has a
  // pair of its own.
  ExpectInternalError([&] { reader.Reset("x", -1, true); }, 10279, 466);
}

}  // namespace
}  // namespace kvq
