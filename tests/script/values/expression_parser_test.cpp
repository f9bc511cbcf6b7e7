/*
 * Checks how expression text becomes a tree, judging the tree by the text it prints. Three
 * outcomes are kept apart: text read to its end gives a tree and kErrorNone, text that stops early
 * still gives a tree but kErrorIncomplete, and a syntax error shows one message box and throws
 * CException_Internal. Most tests go through Parse, which folds these into one value; those that
 * need the quote flag, the error text or the token source drive CExpressionParser themselves.
 * Tests about boxes create a CRecordedMessageBoxes before they parse. The last tests separate
 * nesting, which uses up stack, from long chains, which do not nest.
 */
#include "script/values/expression_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "foundation/exception.h"
#include "foundation/text_reader.h"
#include "platform/sjis_utf8.h"
#include "platform/stack_room.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/nested_text.h"
#include "tests/support/small_stack_thread.h"

namespace kvq {
namespace {

using test::Nested;
using test::RunOnSmallStack;

// Looked for between hyphens in the box text, so a test can tell whether the parser itself or the
// literal reader refused the text.
constexpr int kParserCode = 20604;
constexpr int kLiteralCode = 20521;

// What one parse left behind, in a form that can be compared after the parser and its tree are
// gone.
struct Parsed {
  std::string tree;  // "<none>" without a tree
  int errorCode;
  bool ended = false;  // a box ended the program
};

// Parses text with single-quoted literals off. The tree is printed and dropped here, so printing
// and deletion run on the caller's stack as well. Only CException_Internal is caught; another
// exception passes through to the test.
Parsed Parse(const std::string& text) {
  // Declared outside the try block so that its error code can still be read after a throw.
  CExpressionParser parser(false);
  try {
    const std::unique_ptr<CExprNode> root = parser.ParseString(text);
    return {root ? root->ToText() : "<none>", parser.GetErrorCode()};
  } catch (const CException_Internal&) {
    return {"<none>", parser.GetErrorCode(), true};
  }
}

// Operators print with parentheses around them, while grouping parentheses in the source leave no
// trace, so the printed text shows the grouping that was chosen. For "$a = $c || $d ? 1 : 2" it is
// "($a=(($c||$d)?1:2))": the whole "||" is the condition, and the assignment takes the conditional
// as its value. Command parameters print in name order, not in the order written.
TEST(ExpressionParser, PrecedenceAndGrouping) {
  const struct {
    const char* text;
    const char* tree;
  } cases[] = {
      {"1 + 2 * 3", "(1+(2*3))"},
      {"1 * 2 + 3", "((1*2)+3)"},
      {"8 / 4 / 2", "((8/4)/2)"},
      {"1 - 2 - 3", "((1-2)-3)"},
      {"(1 - 2) * 3", "((1-2)*3)"},
      {"$a = $b = 3", "($a=($b=3))"},
      {"$a += $b -= 1", "($a+=($b-=1))"},
      {"$a *= 2 / $c", "($a*=(2/$c))"},
      {"$a || $b && $c", "($a||($b&&$c))"},
      {"$a && $b || $c || $d", "((($a&&$b)||$c)||$d)"},
      {"$a == $b && $c != $d", "(($a==$b)&&($c!=$d))"},
      {"$a < $b + 1", "($a<($b+1))"},
      {"$a >= - $b * 2", "($a>=((-$b)*2))"},
      {"!$a == $b", "((!$a)==$b)"},
      {"-$x.y[2]", "(-$x.y[2])"},
      {"-5", "(-5)"},
      {"- -5", "(-(-5))"},
      {"+ 1", "(+1)"},
      {"!!$b", "(!(!$b))"},
      {"++$i", "(++$i)"},
      {"--$i * 2", "((--$i)*2)"},
      {"++ --$i", "(++(--$i))"},
      {"-$i++", "(-($i++))"},
      {"$v[1][2].name(3)++", "($v[1][2].name(3)++)"},
      {"$m.at($k).x", "$m.at($k).x"},
      {"$c ? $x : $y", "($c?$x:$y)"},
      {"$c ? ($d ? 1 : 2) : 3", "($c?($d?1:2):3)"},
      {"($c ? $x : $y) = 5", "(($c?$x:$y)=5)"},
      {"$a = $c || $d ? 1 : 2", "($a=(($c||$d)?1:2))"},
      {"f(1, $a + 1, g())", "f(1,($a+1),g())"},
      {"x()", "x()"},
      {"RGB(1, 2, 3)", "RGB(1,2,3)"},
      {"@Cmd(b = 1, a = $x + 1)", "@Cmd(a=($x+1),b=1)"},
      {"@Move()", "@Move()"},
      {"{}", "{}"},
      {"{1, {2}, \"s\"}", "{1,{2},\"s\"}"},
      {"red", "RGBA(255,0,0,255)"},
      {"#00ff0080", "RGBA(0,255,0,128)"},
      {"50%", "50.0%"},
      {"1.5 % + 1.25", "(1.5%+1.25)"},
      {"true && false", "(true&&false)"},
      {"$x /* a comment */ + // another\r\n 1", "($x+1)"},
  };
  for (const auto& c : cases) {
    const Parsed parsed = Parse(c.text);
    EXPECT_EQ(parsed.tree, c.tree) << c.text;
    // The tree alone is not enough: "1 2" also yields a tree, and only the code tells that text
    // was left over.
    EXPECT_EQ(parsed.errorCode, CExpressionParser::kErrorNone) << c.text;
  }
}

// The token that no level can take ends the expression; only the end of the text ends it fully.
TEST(ExpressionParser, ExpressionsThatStopEarly) {
  const struct {
    const char* text;
    const char* tree;
  } cases[] = {
      {"$a < $b < $c", "($a<$b)"},  // one comparison at most
      {"$a == $b == $c", "($a==$b)"},
      {"$c ? $x : $y ? 1 : 2", "($c?$x:$y)"},
      {"$x()", "$x"},
      {"$i++ ++", "($i++)"},
      {"1 2", "1"},
      {"$a = 1 ;", "($a=1)"},
      {"f() )", "f()"},
  };
  for (const auto& c : cases) {
    const Parsed parsed = Parse(c.text);
    EXPECT_EQ(parsed.tree, c.tree) << c.text;
    // Stopping early is no syntax error: the tree built so far is returned, and the caller has to
    // look at the code to notice the rest.
    EXPECT_EQ(parsed.errorCode, CExpressionParser::kErrorIncomplete) << c.text;
  }
  // Parse hands back only the code, so the message needs a parser of its own. Its text is
  // converted from Shift-JIS before it is compared with the UTF-8 literal here.
  CExpressionParser parser(false);
  parser.ParseString("1 2");
  EXPECT_EQ(SjisToUtf8(parser.GetErrorText()), "式を完全に解析できませんでした");
}

TEST(ExpressionParser, TheStoppingTokenStaysUnreadInTheSource) {
  const std::string text = "$a + 2 ) , next";
  CTextReader reader(text, true);
  // The reader is the caller's own here, so the operators are set on it before the parser takes
  // tokens from it.
  reader.SetOperators(InitDefaultOperators());
  CExpressionParser parser(false);
  const std::unique_ptr<CExprNode> root = parser.Parse(&reader);
  ASSERT_TRUE(root);
  EXPECT_EQ(root->ToText(), "($a+2)");
  EXPECT_EQ(parser.GetErrorCode(), CExpressionParser::kErrorIncomplete);
  std::string token;
  // The parser has to see ")" to know that the expression is over, yet must leave it for whoever
  // reads on. Had it been consumed, the next token would be ",".
  EXPECT_EQ(reader.NextToken(token), kTokenOperator);
  EXPECT_EQ(token, ")");
}

TEST(ExpressionParser, SyntaxErrorsShowOneBoxAndEndTheProgram) {
  const struct {
    const char* text;
    // The code expected in the box: kParserCode where the structure is wrong, kLiteralCode where a
    // value was due and the token there is none.
    int fileCode;
  } cases[] = {
      {"x", kParserCode},    // a bare name is a call and needs "("
      {"Red", kParserCode},  // not a colour name
      {"$1", kParserCode},
      {"$c ? $x = 1 : 2", kParserCode},  // ":" expected where "=" stands
      {"$c ? 1", kParserCode},
      {"f(1 2)", kParserCode},
      {"f(1; 2)", kParserCode},
      {"$v[1", kParserCode},
      {"$v.", kParserCode},
      {"$v.f(1 2)", kParserCode},
      {"(1 + 2", kParserCode},
      {"@Move(x=1, x=2)", kParserCode},
      {"@Move(x=1, x=)", kParserCode},  // the name given twice is refused before its value is read
      {"@(x=1)", kParserCode},
      {"@Move x", kParserCode},
      {"@Move(1)", kParserCode},
      {"@Move(x 1)", kParserCode},
      {"@Move(x=1 y=2)", kParserCode},
      {"{1 2}", kParserCode},
      {"{1; 2}", kParserCode},
      {"\"open", kParserCode},  // the token source finds no token
      {"1 +", kLiteralCode},    // missing operands reach the literal reader
      {"f(, 1)", kLiteralCode},
      {"{1, 2,}", kLiteralCode},
      {"$c ? : 1", kLiteralCode},
      {"'a'", kLiteralCode},  // single-quoted literals are not allowed
      {"007", kLiteralCode},
      {"#12345", kLiteralCode},
      {"RGB", kParserCode},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A fresh recorder for each case, so the count of one box below covers this text alone.
    CRecordedMessageBoxes boxes;
    const Parsed parsed = Parse(c.text);
    EXPECT_TRUE(parsed.ended);
    // ASSERT rather than EXPECT, because the lines below index the first box.
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_NE(boxes.GetBoxes()[0].text.find("-" + std::to_string(c.fileCode) + "-"), std::string::npos)
        << boxes.GetBoxes()[0].text;
    EXPECT_EQ(boxes.GetBoxes()[0].caption, "Pavane - Sintax Error");
  }
}

TEST(ExpressionParser, AnEmptyStringIsReportedBeforeParsing) {
  CRecordedMessageBoxes boxes;
  CExpressionParser parser(false);
  EXPECT_THROW(parser.ParseString(""), CException_Internal);
  ASSERT_EQ(boxes.GetBoxes().size(), 1u);
  EXPECT_NE(boxes.GetBoxes()[0].text.find("-20604-"), std::string::npos);
}

// With the flag set, 'a' becomes an ordinary string: it prints in double quotes, just like "b".
TEST(ExpressionParser, SingleQuotedLiteralsWhenAllowed) {
  CExpressionParser parser(true);
  const std::unique_ptr<CExprNode> root = parser.ParseString("'a' + \"b\"");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->ToText(), "(\"a\"+\"b\")");
}

// Parentheses, signs, increments, arguments, elements, command literals, assignments, indices and
// conditionals nest as deep as the text likes; the parse goes on past the thread's own stack (a
// small one here, so that a depth built quickly passes it).
TEST(ExpressionParser, DeepNestingIsParsedWhateverItsDepth) {
  // open and close wrap the source text, treeOpen and treeClose the printed tree. They differ
  // where the printout adds or drops parentheses: "(" leaves nothing, and "$t?(" becomes "($t?".
  // The innermost "1" may stand even under "++" or "!", since parsing does not test operand types.
  const struct {
    const char* open;
    const char* close;
    const char* treeOpen;
    const char* treeClose;
  } cases[] = {
      {"(", ")", "", ""},
      {"- ", "", "(-", ")"},
      {"!", "", "(!", ")"},
      {"++", "", "(++", ")"},
      {"f(", ")", "f(", ")"},
      {"{", "}", "{", "}"},
      {"@a(x=", ")", "@a(x=", ")"},
      {"$a=", "", "($a=", ")"},
      {"$v[", "]", "$v[", "]"},
      {"$t?(", "):2", "($t?", ":2)"},
  };
  RunOnSmallStack(size_t{256} << 10, [&cases] {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.open);
      // The printed tree is compared at 1000 levels; at 10000 below, only success is checked. That
      // second tree is a temporary, deleted at the end of its statement, so its deletion too must
      // cope with the depth on this small stack.
      EXPECT_EQ(Parse(Nested(1000, c.open, "1", c.close)).tree, Nested(1000, c.treeOpen, "1", c.treeClose));
      CRecordedMessageBoxes boxes;
      CExpressionParser parser(false);
      EXPECT_NE(parser.ParseString(Nested(10000, c.open, "1", c.close)), nullptr);
      EXPECT_EQ(parser.GetErrorCode(), CExpressionParser::kErrorNone);
      EXPECT_TRUE(boxes.GetBoxes().empty());
    }
  });
}

// Where no more stack can be had (none beyond a small thread's own here), the text is refused
// with a syntax error instead of running the stack out.
TEST(ExpressionParser, NestingDeeperThanTheStackThatCanBeHadIsRefused) {
  RunOnSmallStack(size_t{256} << 10, [] {
    // Zero permits no pieces beyond the thread's own stack. The call returns the former bound,
    // which is put back after the loop.
    const size_t bound = SetStackPiecesBound(0);
    // Three different ways to nest, each 100000 levels deep, since each construct has to notice
    // the lack of stack. Only the first pair names its type; the others take it from there.
    for (const auto& [open, close] : {std::pair<std::string, std::string>{"(", ")"}, {"- ", ""}, {"@a(x=", ")"}}) {
      SCOPED_TRACE(open);
      CRecordedMessageBoxes boxes;
      EXPECT_TRUE(Parse(Nested(100000, open, "1", close)).ended);
      ASSERT_EQ(boxes.GetBoxes().size(), 1u);
      // A longer match than the other tests use: what follows the parser code must begin with 18,
      // so a box with the same code but a different continuation does not pass.
      EXPECT_NE(boxes.GetBoxes()[0].text.find("-20604-18"), std::string::npos);
    }
    SetStackPiecesBound(bound);
  });
}

// A chain of operators, members or indices is read in a loop: however long, it is no nesting.
TEST(ExpressionParser, LongChainsAreNoNesting) {
  const auto repeat = [](int count, const std::string& part) {
    std::string text;
    for (int i = 0; i < count; ++i) text += part;
    return text;
  };
  // Each further "+1" wraps all that came before it, so the opening parentheses gather at the
  // front: two of them give "((1+1)+1)".
  EXPECT_EQ(Parse("1" + repeat(256, "+1")).tree, repeat(256, "(") + "1" + repeat(256, "+1)"));
  // The last text puts a chain inside 255 parentheses, so real nesting and a long chain meet in
  // one parse. These trees are not printed, only built and deleted.
  for (const std::string& text : {"1" + repeat(50000, "+1"), "1" + repeat(50000, "*1"), "true" + repeat(50000, "&&true"),
                                  "$v" + repeat(50000, "[0]"), "$s" + repeat(50000, ".a"),
                                  repeat(255, "(") + "1" + repeat(50000, "-1") + repeat(255, ")")}) {
    CRecordedMessageBoxes boxes;
    CExpressionParser parser(false);
    EXPECT_NE(parser.ParseString(text), nullptr);
    EXPECT_EQ(parser.GetErrorCode(), CExpressionParser::kErrorNone);
    EXPECT_TRUE(boxes.GetBoxes().empty());
  }
}

}  // namespace
}  // namespace kvq
