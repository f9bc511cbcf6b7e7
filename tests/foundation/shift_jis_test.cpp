/*
 * Checks the Shift_JIS string helpers, from scanning and splitting to formatting and number
 * parsing. Texts have to be stepped through by character, since kHyou contains a backslash byte
 * that is no backslash; it recurs in the tests to catch a search by bytes. The message box
 * presenter outlasts a test, so the test that swaps it puts the former one back.
 */
#include "foundation/shift_jis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/exception.h"
#include "platform/message_box.h"

namespace kvq {
namespace {

// "表" is 0x95 0x5C: its trail byte is the backslash.
const std::string kHyou = "\x95\x5C";
const std::string kA = "\x82\xA0";  // "あ"

TEST(ShiftJisScan, TrailByteBackslashIsNeverASeparator) {
  // The byte 0x5C stands at 4, 5 and 11, but at 4 and 11 it is a trail byte, so 5 is the one
  // separator from either end.
  const std::string path = "dir" + kHyou + "\\file" + kHyou;
  EXPECT_EQ(FindLastChar(path, '\\'), 5);
  EXPECT_EQ(FindChar(path, '\\'), 5);
  EXPECT_EQ(FindChar(kHyou, '\\'), -1);
  EXPECT_EQ(FindCharFrom(path, 6, '\\'), -1);
  EXPECT_EQ(FindCharFrom(path, static_cast<int>(path.size()), 'd'), -1);
  EXPECT_EQ(LastCharacter(path), kHyou);
  EXPECT_EQ(LastCharacter("a\\"), "\\");
  EXPECT_EQ(LastCharacter(""), "");
  EXPECT_EQ(LastCharacter("a\x95"), "");
}

TEST(ShiftJisScan, CountsAndReadsCharacters) {
  EXPECT_EQ(CountCharacters(kA + kHyou + "x"), 3);
  // A lead byte cut off by the end still counts as one character.
  EXPECT_EQ(CountCharacters("ab\x95"), 3);
  uint16_t code = 0;
  // The result is the position after the character, 1 + 2 = 3, and the lead byte becomes the high
  // byte of the code.
  EXPECT_EQ(ReadCharacterCode("x" + kHyou, 1, code), 3);
  EXPECT_EQ(code, 0x955C);
  EXPECT_EQ(ReadCharacterCode("xy", 1, code), 2);
  EXPECT_EQ(code, 'y');
  char out[3];
  EXPECT_EQ(ReadCharacter(kA + "b", 0, out), 2);
  EXPECT_EQ(std::string(out), kA);
}

TEST(ShiftJisScan, ReadingAtABadPositionIsAnInternalError) {
  std::string caption;
  // The lambda writes to a local variable, so it must be replaced before the test returns. The
  // caption check below proves that it was called.
  auto previous = SetMessageBoxPresenter([&](const std::string& text, const std::string& cap, unsigned) {
    caption = cap;
    EXPECT_NE(text.find("Code: QD47PX-1.0-10196-539 [00000000]"), std::string::npos);
    return IDOK;
  });
  char out[3];
  EXPECT_THROW(ReadCharacter("a\x95", 1, out), CException_Internal);
  EXPECT_EQ(caption, "Pavane - Internal Error");
  SetMessageBoxPresenter(
      [](const std::string& text, const std::string&, unsigned) {
        EXPECT_NE(text.find("-10196-557 "), std::string::npos);
        return IDOK;
      });
  uint16_t code;
  EXPECT_THROW(ReadCharacterCode("ab", 2, code), CException_Internal);
  SetMessageBoxPresenter(previous);
}

TEST(ShiftJisBlanks, SkipAndTokenEnd) {
  EXPECT_EQ(SkipBlanks(" \t\x0C\x0Dx", 0), 4);
  EXPECT_EQ(SkipBlanks("\x0C", 0), 0);  // a lone 0x0C is not a blank
  EXPECT_EQ(SkipBlanks("ab", 5), 5);
  EXPECT_EQ(FindTokenEnd("ab,c", 0, ','), 2);
  EXPECT_EQ(FindTokenEnd(kHyou + "\\x", 0, '\\'), 2);  // the trail byte is stepped over
  EXPECT_EQ(FindTokenEnd("abc", 0, ','), 3);
  EXPECT_EQ(FindTokenEnd("a\x0C", 0, ','), 2);
}

TEST(ShiftJisSplit, PiecesKeepInnerBlanks) {
  struct Case {
    std::string text;
    std::vector<std::string> pieces;
  };
  // Blanks around a piece go and those inside stay. An empty piece is kept before or between
  // separators, but a separator at the very end adds none. Blanks alone give one empty piece, the
  // empty text gives none.
  const Case cases[] = {
      {" a , b c ,, d ", {"a", "b c", "", "d"}},
      {"", {}},
      {",a", {"", "a"}},
      {"a,", {"a"}},
      {"   ", {""}},
      {kHyou + "," + kA, {kHyou, kA}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> out;
    SplitString(',', c.text, out);
    EXPECT_EQ(out, c.pieces) << "text: '" << c.text << "'";
  }
}

TEST(ShiftJisBuild, ReplaceJoinAppend) {
  // Matches are taken from the left and the search goes on after each: "aa" becomes "b", the last
  // "a" stays.
  EXPECT_EQ(ReplaceAll("aaa", "aa", "b"), "ba");
  EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
  EXPECT_EQ(ReplaceAll("a", "abc", "x"), "a");
  // The search text "\\" must not match the trail byte of 0x95 0x5C.
  EXPECT_EQ(ReplaceAll(kHyou + "\\", "\\", "/"), kHyou + "/");
  EXPECT_EQ(JoinStrings(", ", {"a", "b", "c"}), "a, b, c");
  EXPECT_EQ(JoinStrings(", ", {}), "");
  std::string s;
  AppendWithSeparator(s, ";", "a");
  AppendWithSeparator(s, ";", "b");
  EXPECT_EQ(s, "a;b");
  EXPECT_EQ(StringFromCharCodes('.', 't', 'k', 'n', 0), ".tkn");
  EXPECT_EQ(StringFromCharCodes(0x955C, 'a', 0), kHyou + "a");
  EXPECT_TRUE(EqualsCharCodes(".tkn", '.', 't', 'k', 'n', 0));
  EXPECT_FALSE(EqualsCharCodes(".tk", '.', 't', 'k', 'n', 0));
}

TEST(ShiftJisFormat, CutsWhatDoesNotFit) {
  char buffer[4];
  // Three characters and the zero byte fill the buffer; the result is the uncut length, 6.
  EXPECT_EQ(FormatBuffer(buffer, sizeof buffer, "%s", "abcdef"), 6);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(FormatString("%d-%s", 7, "x"), "7-x");
  EXPECT_EQ(FormatString("%s", std::string(5000, 'a').c_str()).size(), 4095u);
}

TEST(ShiftJisNumbers, ParsersAndRounding) {
  int n = -1;
  EXPECT_FALSE(ParseDecimal("007", n));
  EXPECT_FALSE(ParseDecimal("12a", n));
  EXPECT_FALSE(ParseDecimal("", n));
  EXPECT_EQ(n, -1);
  EXPECT_TRUE(ParseDecimal("0", n));
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(ParseDecimal("1234", n));
  EXPECT_EQ(n, 1234);
  // Letters are not refused: 'a' - '0' is 49, so "1a" gives 1 * 10 + 49 = 59.
  EXPECT_TRUE(ParseDigits("1a", n));
  EXPECT_EQ(n, 59);
  double d = 0;
  EXPECT_TRUE(ParseFraction("25", d));
  EXPECT_DOUBLE_EQ(d, 0.25);
  EXPECT_FALSE(ParseFraction("", d));
  // Halves go up, toward the larger number, so -2.5 gives -2 and not -3.
  EXPECT_EQ(RoundToInt(2.5), 3);
  EXPECT_EQ(RoundToInt(-2.5), -2);
  EXPECT_EQ(RoundToInt(2147483646.6), 2147483647);
  // Outside the int range, and NaN, give the smallest int instead of undefined behaviour.
  EXPECT_EQ(RoundToInt(2147483647.5), std::numeric_limits<int>::min());
  EXPECT_EQ(RoundToInt(-2147483649.0), std::numeric_limits<int>::min());
  EXPECT_EQ(RoundToInt(std::nan("")), std::numeric_limits<int>::min());
  EXPECT_EQ(RoundToInt(-1e300), std::numeric_limits<int>::min());
  EXPECT_EQ(RoundDownToEven(7), 6);
  // An odd negative number moves toward zero: -3 gives -2, not -4.
  EXPECT_EQ(RoundDownToEven(-3), -2);
}

}  // namespace
}  // namespace kvq
