/*
 * Checks how CTokenizer hands out text one line at a time. A read stops at the line's end with a
 * result code and stays there until NextLine moves on, so callers alternate token reads with
 * NextLine. Block comments may span that boundary: the tokenizer remembers an open one, and
 * NextLine closes it before reporting whether the line it lands on is blank. Peeking, saving and
 * restoring positions must carry this memory along. The tests set up the default operators before
 * building a tokenizer.
 */
#include "foundation/tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/token_checks.h"

namespace kvq {
namespace {

// Reads the whole text line by line: each line's tokens up to its result
// code, as "text" or "<code>", lines joined by " | ".
std::string Lines(const std::string& source) {
  InitDefaultOperators();
  CTokenizer tokenizer(source.data(), static_cast<int>(source.size()), true);
  std::string out;
  for (;;) {
    std::string text;
    const int kind = tokenizer.NextToken(text);
    // Token kinds start at kTokenInteger and result codes lie below it, so one comparison
    // separates text from a stop.
    if (kind >= kTokenInteger) {
      out += text + " ";
      continue;
    }
    out += "<" + std::to_string(kind) + ">@" + std::to_string(tokenizer.GetLine());
    // Only an end of line can be continued. The other codes, such as 2 for the end of the text,
    // end the loop, which would otherwise not terminate.
    if (kind != kReadEndOfLine) return out;
    out += " | ";
    tokenizer.NextLine();
  }
}

TEST(TokenizerTest, LineTable) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  } const cases[] = {
      {"lines end in 5", "a = 1\r\nb 2\r\n", "a = 1 <5>@1 | b 2 <5>@2 | <2>@3"},
      {"last line without break", "a\r\nb", "a <5>@1 | b <2>@2"},
      {"comment-only line", "a\r\n  // note\r\nb", "a <5>@1 | <5>@2 | b <2>@3"},
      {"block comment over lines", "a /* x\r\n y\r\n z */ b\r\nc", "a <5>@1 | b <5>@3 | c <2>@4"},
      {"block comment ending a line", "a /* x\r\n */\r\nc", "a <5>@1 | <5>@2 | c <2>@3"},
      {"block comment within a line", "a /* x */ b\r\n", "a b <5>@1 | <2>@2"},
      {"unclosed block comment", "a /* x\r\n y", "a <5>@1 | <2>@2"},
      {"lone LF", "a\nb\r\n", "a <3>@1"},
      {"line break in a literal", "\"a\r\nb\"", "<4>@1"},
      {"empty text", "", "<2>@1"},
  };
  for (const Case& c : cases) EXPECT_EQ(Lines(c.text), c.expected) << c.name;
}

// NextLine returns true when the line it arrives at has nothing to read, and false when a token
// waits there.
TEST(TokenizerTest, NextLineReportsBlankLines) {
  InitDefaultOperators();
  const std::string text = "a\r\n \t// c\r\n/* 1\r\n2\r\n3 */ x\r\n/* q\r\n */\r\ny";
  CTokenizer tokenizer(text.data(), static_cast<int>(text.size()), true);
  std::string token;
  EXPECT_EQ(tokenizer.NextToken(token), kTokenIdentifier);
  EXPECT_TRUE(tokenizer.IsAtEndOfLine());
  EXPECT_TRUE(tokenizer.NextLine());   // line 2: blanks and a comment
  EXPECT_EQ(tokenizer.GetLine(), 2);
  EXPECT_TRUE(tokenizer.NextLine());   // line 3 opens a comment and holds nothing else
  EXPECT_FALSE(tokenizer.NextLine());  // the comment closes on line 5 before x
  EXPECT_EQ(tokenizer.GetLine(), 5);
  EXPECT_FALSE(tokenizer.IsAtEndOfLine());
  EXPECT_EQ(tokenizer.NextToken(token), kTokenIdentifier);
  EXPECT_EQ(token, "x");
  EXPECT_TRUE(tokenizer.NextLine());   // line 6 opens a comment
  EXPECT_EQ(tokenizer.GetLine(), 6);
  EXPECT_TRUE(tokenizer.NextLine());   // which closes on line 7 and leaves it blank
  EXPECT_EQ(tokenizer.GetLine(), 7);
  EXPECT_FALSE(tokenizer.NextLine());
  EXPECT_EQ(tokenizer.GetLine(), 8);
  EXPECT_TRUE(tokenizer.IsAtLineStart());
  EXPECT_EQ(tokenizer.NextToken(token), kTokenIdentifier);
  EXPECT_TRUE(tokenizer.IsAtEndOfLine());
  EXPECT_TRUE(tokenizer.IsAtEnd());
  // With no line left, NextLine answers true, the same as for a blank line, so a loop over blank
  // lines also needs IsAtEnd.
  EXPECT_TRUE(tokenizer.NextLine());
}

TEST(TokenizerTest, ReadingOperationsStopAtTheLineEnd) {
  InitDefaultOperators();
  const std::string text = "  \r\nx";
  CTokenizer tokenizer(text.data(), static_cast<int>(text.size()), true);
  ExpectEveryReadAnswers(tokenizer, kReadEndOfLine);
  std::string token;
  // The refused reads have already passed the two leading blanks, so the position is no longer the
  // line start although no token was taken.
  EXPECT_FALSE(tokenizer.IsAtLineStart());
  EXPECT_FALSE(tokenizer.NextLine());
  // A failed match leaves x unread, which is why the identifier read after it still succeeds.
  EXPECT_EQ(tokenizer.ExpectOperator("="), kReadNoMatch);
  EXPECT_EQ(tokenizer.ReadIdentifier(token), kReadSuccess);
  EXPECT_EQ(tokenizer.ReadIdentifier(token), kReadEndOfText);
}

TEST(TokenizerTest, RestOfLineAndMatchText) {
  InitDefaultOperators();
  const std::string text = "key = a b // c\r\nlast line";
  CTokenizer tokenizer(text.data(), static_cast<int>(text.size()), true);
  std::string token;
  // MatchText only compares: "key" is still there for ReadIdentifier afterwards.
  EXPECT_TRUE(tokenizer.MatchText("key ="));
  EXPECT_FALSE(tokenizer.MatchText("kez"));
  EXPECT_EQ(tokenizer.ReadIdentifier(token), kReadSuccess);
  EXPECT_EQ(tokenizer.ExpectOperator("="), kReadSuccess);
  // Takes the raw remainder, with its leading blank and the comment, and also steps over the line
  // break, so no NextLine is needed.
  EXPECT_EQ(tokenizer.ReadRestOfLine(token), kReadSuccess);
  EXPECT_EQ(token, " a b // c");
  EXPECT_EQ(tokenizer.GetLine(), 2);
  EXPECT_TRUE(tokenizer.IsAtLineStart());
  EXPECT_TRUE(tokenizer.MatchText("last line and more"));  // the end of the text counts as a match
  EXPECT_EQ(tokenizer.ReadRestOfLine(token), kReadSuccess);
  EXPECT_EQ(token, "last line");
  EXPECT_EQ(tokenizer.ReadRestOfLine(token), kReadEndOfText);
}

TEST(TokenizerTest, PeekAndPositionsKeepTheOpenComment) {
  InitDefaultOperators();
  const std::string text = "a /* open\r\n */ b\r\n";
  CTokenizer tokenizer(text.data(), static_cast<int>(text.size()), true);
  std::string token;
  EXPECT_EQ(tokenizer.NextToken(token), kTokenIdentifier);
  // Saved ahead of the blanks that lead to the comment, so this position holds no open comment.
  const CTokenPosition afterA = tokenizer.SavePosition();
  EXPECT_EQ(tokenizer.PeekToken(token), kReadEndOfLine);
  tokenizer.SkipToken();
  EXPECT_FALSE(tokenizer.NextLine());  // the comment opened by the skipped blanks is closed first
  EXPECT_EQ(tokenizer.NextToken(token), kTokenIdentifier);
  EXPECT_EQ(token, "b");
  // Back before the comment, it is not open yet: the blanks open it again.
  tokenizer.RestorePosition(afterA);
  EXPECT_EQ(tokenizer.GetLine(), 1);
  EXPECT_EQ(tokenizer.NextToken(token), kReadEndOfLine);
  EXPECT_FALSE(tokenizer.NextLine());
  EXPECT_EQ(tokenizer.NextToken(token), kTokenIdentifier);
  EXPECT_EQ(token, "b");
}

}  // namespace
}  // namespace kvq
