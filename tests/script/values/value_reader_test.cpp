/*
 * Checks how script literal text turns into typed values, first by parsing single literals and
 * then through a list reader that fills C++ variables. The literal tests run a table of texts
 * through one helper and compare the result with values made by the builders. The reader tests go
 * one layer up, where a literal that parses must also fit the variable it is meant for. Bad input
 * is expected as a syntax error, and its code shows which of the two layers refused the text.
 */
#include "script/values/value_reader.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "foundation/exception.h"
#include "foundation/text_reader.h"
#include "platform/stack_room.h"
#include "tests/script/values/value_builders.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/temp_game_folder.h"
#include "tools/kvqpack/pack_writer.h"

namespace kvq {
namespace {

using namespace test;

// 20521 is expected when the literal is malformed, 20517 when a well-formed literal has the wrong
// kind or the list around it is wrong. So for an int target "007" gives the first and "5.0" the
// second.
constexpr int kReaderLiteralCode = 20521;
constexpr int kReaderCode = 20517;

// Both switches widen what is accepted. With both off, 'c' and word are syntax errors;
// singleQuoted turns the first into a string and bareWords the second.
struct Flags {
  bool singleQuoted = false;
  bool bareWords = false;
};

// The end check catches a parse that stops early, such as one that took "1" from "1.5" and left
// the rest unread.
CVariant Literal(const std::string& text, Flags flags = {}) {
  CTextReader reader(text, true);
  reader.SetOperators(InitDefaultOperators());
  CVariant value;
  ParseLiteralValue(reader, value, flags.singleQuoted, flags.bareWords);
  EXPECT_TRUE(reader.IsAtEnd()) << text;
  return value;
}

// Blanks and comments may separate the parts of a number, so "1 . 5" is 1.5. The two large cases
// sit at the 32-bit edges: 2147483648 is one more than the largest int32, and 4294967297 is 2^32 +
// 1, which leaves 1.
TEST(LiteralValue, NumbersPercentsAndSigns) {
  const struct {
    const char* text;
    CVariant expected;
  } cases[] = {
      {"0", Int(0)},
      {"1.05", Float(1.05)},
      {"2.007", Float(2.007)},
      {"50%", Percent(50)},
      {"1.5%", Percent(1.5)},
      {"1 . 5", Float(1.5)},
      {"1 /* parts may stand apart */ . // to the line's end\r\n 5 %", Percent(1.5)},
      {"-3", Int(-3)},
      {"-0.5", Float(-0.5)},
      {"+2", Int(2)},
      {"-5%", Percent(-5)},
      {"-2147483648", Int(std::numeric_limits<int32_t>::min())},
      {"4294967297", Int(1)},  // digits wrap around in 32 bits
  };
  for (const auto& c : cases) {
    const CVariant value = Literal(c.text);
    // The type has its own check, so a case cannot pass on Equals alone if that were to accept a
    // value of another kind.
    EXPECT_TRUE(value.GetType().Equals(c.expected.GetType())) << c.text;
    EXPECT_TRUE(value.Equals(c.expected)) << c.text << " gave " << value.ToText();
  }
}

// Colours are packed with alpha in the top byte, then red, green and blue, while the text puts
// alpha last: "#ff000080" becomes 0x80FF0000. Without alpha the colour is opaque. In the short
// forms a digit fills the high half of its byte and is not doubled, so "#f008" gives F0 for red
// and 80 for alpha.
TEST(LiteralValue, ColoursWordsStringsAndCommands) {
  const struct {
    const char* text;
    CVariant expected;
    Flags flags;
  } cases[] = {
      {"#f00", Color(0xFFF00000), {}},
      {"#ff0000", Color(0xFFFF0000), {}},
      {"#ff000080", Color(0x80FF0000), {}},
      {"#f008", Color(0x80F00000), {}},
      {"#008000", Color(0xFF008000), {}},   // an integer token
      {"# 1a2B3c", Color(0xFF1A2B3C), {}},  // a digit-led word, after a blank
      {"RGB(255, 128, 0)", Color(0xFFFF8000), {}},
      {"RGB(+1,2,3)", Color(0xFF010203), {}},
      {"RGBA(0, 0, 0, 128)", Color(0x80000000), {}},
      {"clear", Color(0x00000000), {}},
      {"purple", Color(0xFF800080), {}},
      {"red", Color(0xFFFF0000), {false, true}},  // a colour name even where bare words are allowed
      {"true", Bool(true), {}},
      {"false", Bool(false), {}},
      {"\"a\\\"b\"", String("a\"b"), {}},
      {"'c'", String("c"), {true, false}},
      {"word", String("word"), {false, true}},
      {"@Move()", CommandVariant("Move", {}), {}},
      {"@Move(a=1, b=red)", CommandVariant("Move", {{"a", Int(1)}, {"b", Color(0xFFFF0000)}}), {}},
      {"@Outer(in=@In(x=-2.5), w=word)",
       CommandVariant("Outer", {{"in", CommandVariant("In", {{"x", Float(-2.5)}})}, {"w", String("word")}}),
       {false, true}},
  };
  for (const auto& c : cases) {
    const CVariant value = Literal(c.text, c.flags);
    EXPECT_TRUE(value.Equals(c.expected)) << c.text << " gave " << value.ToText();
  }
}

// Leading zeros are refused, also inside RGB(). After "#", five digits fit none of the accepted
// lengths 3, 4, 6 and 8, and an RGB part must lie in 0 to 255. The "\t" case puts a real tab
// character between the quotes, not a backslash and a letter.
TEST(LiteralValue, MalformedLiteralsAreSyntaxErrors) {
  const char* const cases[] = {
      "007",
      "#12345",
      "#ggg",
      "#",
      "RGB(256, 0, 0)",
      "RGB(-1, 0, 0)",
      "RGB(1, 2)",
      "RGB 1",
      "word",
      "'c'",
      "1.x",
      "1.",
      "%",
      "",
      "12ab",
      "-x",
      "- -1",
      "\"unclosed",
      "\"tab\there\"",
      "@1()",
      "@Cmd",
      "RGB(01,0,0)",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    ExpectSyntaxError([text] { Literal(text); }, kReaderLiteralCode);
  }
}

// The command around a failure does not report it again: one box.
TEST(LiteralValue, FailuresInsideACommandAreReportedOnce) {
  // The texts break a command at different points: the separator, the parameter name, the missing
  // "=", the value itself and the missing closing bracket.
  for (const char* text : {"@Cmd(a=1; b=2)", "@Cmd(1=2)", "@Cmd(a 1)", "@Cmd(a=007)", "@Cmd(a=1"}) {
    SCOPED_TRACE(text);
    ExpectSyntaxError([text] { Literal(text); }, kReaderLiteralCode);
  }
}

// Nested commands: each level is read by recursion, as deep as the stack can grow, and the value
// made is copied, compared, written as text and destroyed as deep; a failure deep inside is still
// reported only once, and only where no more stack can be had is the depth refused.
TEST(LiteralValue, NestedCommandsNestAsDeepAsTheStackCanGrow) {
  // Wraps the innermost text in depth commands: nested(2, "1") gives "@a(x=@a(x=1))".
  const auto nested = [](int depth, const std::string& innermost) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "@a(x=";
    text += innermost;
    for (int i = 0; i < depth; ++i) text += ")";
    return text;
  };
  const CVariant value = Literal(nested(5000, "1"));
  EXPECT_EQ(value.ToText(), nested(5000, "1"));
  const CVariant copy = value;
  EXPECT_TRUE(copy.GetCommand() == value.GetCommand());
  // This value differs from the first in the innermost number alone, so Compare has to go down all
  // 5000 levels before 1 against 2 yields -1.
  const CVariant larger = Literal(nested(5000, "2"));
  EXPECT_EQ(value.GetCommand().Compare(larger.GetCommand()), -1);
  EXPECT_FALSE(larger.GetCommand() == value.GetCommand());
  // Deeper than the thread's own stack takes these walks (the text, quadratic in the depth, stays
  // at the depth above).
  const CVariant deep = Literal(nested(200000, "1"));
  const CVariant deepCopy = deep;
  EXPECT_EQ(deepCopy.GetCommand().Compare(deep.GetCommand()), 0);
  EXPECT_TRUE(deepCopy.GetCommand() == deep.GetCommand());
  // The first text fails in the innermost literal, the second in the command around it, where ";"
  // stands in place of "," or ")".
  for (const std::string& text : {nested(5000, "007"), nested(40, "1;")}) {
    // The first text is 30,003 characters long, so the trace shows just its start.
    SCOPED_TRACE(text.substr(0, 40));
    ExpectSyntaxError([&text] { Literal(text); }, kReaderLiteralCode);
  }
  // With a bound of 0 no stack can be added, so the same depth that parsed above is now refused.
  // The call returns the former bound, which must be put back or later tests in this process would
  // run under the limit.
  const size_t bound = SetStackPiecesBound(0);
  const std::string endless = nested(200000, "1");
  ExpectSyntaxError([&endless] { Literal(endless); }, kReaderLiteralCode, 13);
  SetStackPiecesBound(bound);
}

TEST(LiteralValue, SignedIntegers) {
  InitDefaultOperators();
  const struct {
    const char* text;
    int32_t expected;
  } cases[] = {{"0", 0}, {"-12", -12}, {"+7", 7}, {"- /* */ 5", -5}, {"4294967297", 1}};
  for (const auto& c : cases) {
    CTextReader reader(c.text, true);
    int32_t value = 0;
    ReadSignedInt(reader, value);
    EXPECT_EQ(value, c.expected) << c.text;
  }
  // Digits must follow the sign directly or after blanks and comments, and the ban on leading
  // zeros holds after a sign too. "*1" starts with an operator that is no sign.
  for (const char* text : {"012", "x", "*1", "-", "-1a", "-012"}) {
    SCOPED_TRACE(text);
    ExpectSyntaxError(
        [text] {
          CTextReader reader(text, true);
          int32_t value = 0;
          ReadSignedInt(reader, value);
        },
        kReaderLiteralCode);
  }
}

TEST(ValueReader, ReadsTypedListsIntoVariables) {
  const std::string text = "\"name\", 5, 2.5, 50%, #00ff00, true, @Go(to=1), 7";
  CValueReader reader(text.data(), static_cast<int>(text.size()));
  std::string name;
  int32_t count = 0;
  float real = 0;
  float percent = 0;
  uint32_t color = 0;
  bool flag = false;
  CCommandValue command;
  CVariant any;
  // The C++ type of a target decides which literal it takes. A float alone means a float literal,
  // so the percent target needs kParamPercent to tell it apart; 50% is stored as 50, not 0.5. The
  // CVariant target takes whatever kind comes.
  reader.ReadList({name, count, real, {percent, kParamPercent}, color, flag, command, any});
  EXPECT_EQ(name, "name");
  EXPECT_EQ(count, 5);
  EXPECT_FLOAT_EQ(real, 2.5f);
  EXPECT_FLOAT_EQ(percent, 50.0f);
  EXPECT_EQ(color, 0xFF00FF00u);
  EXPECT_TRUE(flag);
  EXPECT_EQ(command, Command("Go", {{"to", Int(1)}}));
  EXPECT_TRUE(any.Equals(Int(7)));
  EXPECT_TRUE(reader.GetReader().IsAtEnd());
}

TEST(ValueReader, ListErrors) {
  const auto readStringAndInt = [](const std::string& text) {
    CValueReader reader(text.data(), static_cast<int>(text.size()));
    std::string s;
    int32_t n = 0;
    reader.ReadList({s, n});
  };
  ExpectSyntaxError([&] { readStringAndInt("\"a\" 5"); }, kReaderCode);     // no comma
  ExpectSyntaxError([&] { readStringAndInt("\"a\", 5.0"); }, kReaderCode);  // a float is no int
  // The literal is parsed before its kind is compared with the target, so the literal's own code
  // wins here.
  ExpectSyntaxError([&] { readStringAndInt("\"a\", 007"); }, kReaderLiteralCode);
  // A list without targets is an error even though the text holds a valid literal.
  ExpectSyntaxError(
      [] {
        CValueReader reader("5", 1);
        reader.ReadList({});
      },
      kReaderCode);
  // An int is not a float, while 5.0 is.
  const auto readFloat = [](const std::string& text) {
    CValueReader reader(text.data(), static_cast<int>(text.size()));
    float f = 0;
    reader.ReadList({f});
    return f;
  };
  ExpectSyntaxError([&] { readFloat("5"); }, kReaderCode);
  EXPECT_FLOAT_EQ(readFloat("5.0"), 5.0f);
  EXPECT_FLOAT_EQ(readFloat("-0.25"), -0.25f);
}

// A false result does not put the literal back, so a caller cannot try another kind on the same
// text. Here the first ReadBool uses up 1, the second gets true, and ReadInt gets 3.
TEST(ValueReader, KindTestsConsumeTheLiteralEitherWay) {
  const std::string text = "1 true 3 , ;";
  CValueReader reader(text.data(), static_cast<int>(text.size()));
  bool flag = false;
  int32_t number = 0;
  EXPECT_FALSE(reader.ReadBool(flag));
  EXPECT_TRUE(reader.ReadBool(flag));
  EXPECT_TRUE(flag);
  EXPECT_TRUE(reader.ReadInt(number));
  EXPECT_EQ(number, 3);
  EXPECT_FALSE(reader.IsNextSymbol(";"));  // the "," is consumed all the same
  EXPECT_TRUE(reader.IsNextSymbol(";"));
  EXPECT_TRUE(reader.GetReader().IsAtEnd());
}

// Names are matched without regard to case, but the resulting path keeps the spelling of the
// script text: the archive holds "Walk.png" and the path ends in "walk.png" or "WALK.PNG" as
// written.
TEST(ValueReader, FilePathsComeFromTheArchives) {
  CTempGameFolder folder;
  folder.WriteFile("anim.dat", BuildPackArchive(kPackFormatV5, "anim.dat", {{"Walk.png", {1, 2, 3}}}));
  const auto readPaths = [](const std::string& text, CFilePath& required, CFilePath& optional) {
    CValueReader reader(text.data(), static_cast<int>(text.size()));
    reader.SetBaseDirectory("anim");
    reader.ReadList({required, {optional, CLiteralTarget::kParamOptionalFile}});
  };
  CFilePath required;
  // Starts non-empty so that the check below proves an empty string really overwrites the old
  // path.
  CFilePath optional("x");
  readPaths("\"walk.png\", \"\"", required, optional);
  EXPECT_EQ(required.GetRawPath(), "anim\\walk.png");
  EXPECT_EQ(optional.GetRawPath(), "");
  readPaths("\"Walk.png\", \"WALK.PNG\"", required, optional);
  EXPECT_EQ(optional.GetRawPath(), "anim\\WALK.PNG");

  // A missing file is a load error; the list does not report it again.
  CRecordedMessageBoxes boxes;
  EXPECT_THROW(readPaths("\"run.png\", \"\"", required, optional), CException_Internal);
  ASSERT_EQ(boxes.GetBoxes().size(), 1u);
  EXPECT_NE(boxes.GetBoxes()[0].text.find("20517"), std::string::npos);
  // Not a string.
  ExpectSyntaxError([&] { readPaths("5, \"\"", required, optional); }, kReaderCode);
}

}  // namespace
}  // namespace kvq
