// The integer expressions of conditions: precedence, wrap-around, the comma and the assignment
// operators over variables of the caller's, the status of text left over, and each malformed
// text's or zero divisor's "Sintax Error" line.
#include "game/state/expression_evaluator.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <set>
#include <string>

#include "foundation/exception.h"
#include "tests/support/recorded_message_boxes.h"

namespace kvq {
namespace {

// Names a, b, x, y and z are variables; v reads 40; f() gives 7.
class GameStateExpression : public ::testing::Test {
 protected:
  GameStateExpression() {
    // These three characters may start a name, so a text such as "@3 == 1" parses here; an
    // evaluator without them stops at the "@".
    evaluator.SetVariablePrefixes("$@#");
    // The hook gives the address of the map's own entry, so an assignment in a text changes
    // variables directly and the test can read it there. Null means that the name is no variable
    // and sends the evaluator on to the value hook, which is how v comes to read 40. A std::map
    // keeps its entries in place, so the address stays good during the evaluation.
    evaluator.SetAddressHook([this](const std::string& name) -> int32_t* {
      auto it = variables.find(name);
      return it == variables.end() ? nullptr : &it->second;
    });
    // A name that neither hook knows reads 0 and is no error; "nothing" in the cases relies on
    // this.
    evaluator.SetValueHook([](const std::string& name) { return name == "v" ? 40 : 0; });
    evaluator.SetCallHook([](const std::string& name) { return name == "f" ? 7 : 0; });
  }

  std::map<std::string, int32_t> variables{{"a", 0}, {"b", 0}, {"x", 0}, {"y", 0}, {"z", 0}};
  CExpressionEvaluator evaluator;
};

// The box of a malformed text: caption, message and the code line with its line number.
void ExpectSyntaxLine(const std::function<void()>& action, int line, const std::string& what) {
  // The recorder must exist before the action runs, since the box comes up inside it.
  CRecordedMessageBoxes boxes;
  EXPECT_THROW(action(), CException_Internal) << what;
  // This is an ASSERT because the next line indexes the first box, which would be out of range if
  // none had been shown.
  ASSERT_EQ(boxes.GetBoxes().size(), 1u) << what;
  const auto& box = boxes.GetBoxes()[0];
  EXPECT_EQ(box.caption, "Pavane - Sintax Error") << what;
  EXPECT_NE(box.text.find("スクリプト解析中に不正な処理を行いました"), std::string::npos) << what;
  // The blank after the number closes it: without it, an expected 49 would also match a box that
  // says 495.
  EXPECT_NE(box.text.find("Code: QD47PX-1.0-30054-" + std::to_string(line) + " "), std::string::npos)
      << what << ": " << box.text;
}

TEST_F(GameStateExpression, ValuesFollowPrecedenceAndWrapAround) {
  struct Case {
    const char* text;
    int32_t value;
  };
  // Operators of one rank group from the left: "2 * 3 % 4" is 6 % 4 = 2, where grouping from the
  // right would give 6. Division cuts toward zero, so -7 / 2 is -3 and the remainder keeps the
  // sign of the left side. Results wrap in 32 bits: 0 - 2147483647 - 2 is one below INT_MIN and
  // comes out as INT_MAX. INT_MIN / -1 has no 32-bit result and is undefined in plain C++, so the
  // evaluator has to treat it apart; the wrapped INT_MIN with remainder 0 is expected.
  const Case cases[] = {
      {"3 - 2 - 1", 0},
      {"2 * 3 % 4", 2},
      {"-7 / 2", -3},
      {"-7 % 2", -1},
      {"7 % -2", 1},
      {"1 + 2 * 3", 7},
      {"(1 + 2) * 3", 9},
      {"1 + 2 == 3", 1},
      {"1 < 2 && 2 < 1 || 3 >= 3", 1},
      {"0 || 0", 0},
      {"5 && 3", 1},
      {"2 != 2", 0},
      {"!0", 1},
      {"!5", 0},
      {"!v", 0},
      {"-v + +v", 0},
      {"v * 2", 80},
      {"f() + 1", 8},
      {"nothing", 0},
      {"nothing()", 0},
      {"(1 == 1) == 0", 0},
      {"1, 2, 3", 3},
      {" \t\r\n12 \n", 12},
      {"2147483647 + 1", INT_MIN},
      {"0 - 2147483647 - 2 ", INT_MAX},
      {"65536 * 65536", 0},
      {"4294967297", 1},  // digits wrap around in 32 bits
      {"(0 - 2147483647 - 1) / -1", INT_MIN},
      {"(0 - 2147483647 - 1) % -1", 0},
      {"0 - (0 - 2147483647 - 1)", INT_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(evaluator.Evaluate(c.text), c.value) << c.text;
    EXPECT_EQ(evaluator.GetStatus(), CExpressionEvaluator::kComplete) << c.text;
  }
}

TEST_F(GameStateExpression, AssignmentsIncrementsAndSideEffects) {
  struct Case {
    const char* text;
    int32_t value;
    std::map<std::string, int32_t> after;  // variables that must hold these values
  };
  // Operands are worked out from left to right with their effects in between: "x++ + x" from 1 is
  // 1 + 2 = 3, and "++x + x" is 2 + 2 = 4. The && and || cases expect y to be 1 afterwards, so the
  // right side runs even when the left already settles the result. The long chain takes a through
  // 10, 15, 12, 24, 4 and 1. Parentheses around a variable leave it assignable.
  const Case cases[] = {
      {"a = b = 5", 5, {{"a", 5}, {"b", 5}}},
      {"x = 1, x++ + x", 3, {{"x", 2}}},
      {"x = 1, ++x + x", 4, {{"x", 2}}},
      {"x = 1, x-- , x", 0, {{"x", 0}}},
      {"x = 1, --x", 0, {{"x", 0}}},
      {"0 && y++", 0, {{"y", 1}}},
      {"1 || y++", 1, {{"y", 1}}},
      {"a = 10, a += 5, a -= 3, a *= 2, a /= 5, a %= 3", 1, {{"a", 1}}},
      {"(a) = 4", 4, {{"a", 4}}},
      {"((a)) += 2", 2, {{"a", 2}}},
      {"!a", 1, {}},
      {"a = 2, -a", -2, {}},
      {"a = 2147483647, a += 1", INT_MIN, {{"a", INT_MIN}}},
      {"a = 0 - 2147483647 - 1, a /= -1", INT_MIN, {}},
      {"a = 5, (a == 5) == 1", 1, {}},
  };
  for (const Case& c : cases) {
    // Several cases count on a start from 0, such as "((a)) += 2" giving 2 and "!a" giving 1, so
    // nothing may carry over from the case before.
    for (auto& variable : variables) variable.second = 0;
    EXPECT_EQ(evaluator.Evaluate(c.text), c.value) << c.text;
    EXPECT_EQ(evaluator.GetStatus(), CExpressionEvaluator::kComplete) << c.text;
    for (const auto& [name, value] : c.after) EXPECT_EQ(variables[name], value) << c.text << ": " << name;
  }
}

TEST_F(GameStateExpression, TextLeftOverGivesStatusThreeAndTheParsedLength) {
  struct Case {
    const char* text;
    size_t parsedLength;
  };
  // Comparisons do not chain: "1 < 2 < 3" ends after "1 < 2", which is 5 characters. The blanks
  // between the parsed part and the rest are not counted, so "f()  )" gives 3.
  const Case cases[] = {
      {"1 2", 1},
      {"1 < 2 < 3", 5},
      {"a = 1 ; b = 2", 5},
      {"f()  )", 3},
      {"v  x", 1},
  };
  for (const Case& c : cases) {
    // The value is 0 even where the parsed part has another one, as f() would give 7. A caller
    // therefore has to look at the status before it uses the value.
    EXPECT_EQ(evaluator.Evaluate(c.text), 0) << c.text;
    EXPECT_EQ(evaluator.GetStatus(), CExpressionEvaluator::kTextLeftOver) << c.text;
    EXPECT_EQ(evaluator.GetParsedLength(), c.parsedLength) << c.text;
  }
  // A complete expression's parsed length stops at its last token, before trailing blanks.
  evaluator.Evaluate("(1 + 2)   ");
  EXPECT_EQ(evaluator.GetStatus(), CExpressionEvaluator::kComplete);
  EXPECT_EQ(evaluator.GetParsedLength(), 7u);
}

TEST_F(GameStateExpression, MalformedTextNamesItsLine) {
  struct Case {
    const char* text;
    int line;
  };
  // Each kind of fault has its own line: 267 a character that starts no token, 465 a zero divisor
  // of / and 476 of %, 495 a missing closing parenthesis, 551 and 566 an increment or decrement of
  // something that is no variable, 602 an argument in a call, 613 a text that ends where a value
  // is due, and 615 a token that cannot stand there. The signs and "!" take a name or a number but
  // no parenthesis, so "-(v)" is a 615 although "-v" is valid.
  const Case cases[] = {
      {"1 & 2", 267},       {"1 | 2", 267},     {"1.5", 267},        {"\"a\"", 267},    {"a\x82\xa0", 267},
      {"7 / 0", 465},       {"7 / (1 - 1)", 465}, {"7 % 0", 476},    {"a /= 0", 465},   {"a %= -0", 476},
      {"(1 + 2", 495},      {"++3", 551},       {"++", 551},         {"--f()", 566},    {"f(1)", 602},
      {"", 613},            {"1,", 613},        {"1 +", 613},        {"!(1 == 1)", 615}, {"-(v)", 615},
      {"* 2", 615},         {")", 615},
      // Zero divisors that only the variables and calls give.
      {"a / b", 465},       {"a % b", 476},     {"a /= b", 465},     {"a %= b", 476},  {"1 + 5 / nothing()", 465},
  };
  for (const Case& c : cases) {
    ExpectSyntaxLine([&] { evaluator.Evaluate(c.text); }, c.line, c.text);
  }
}

TEST_F(GameStateExpression, DeepNestingIsASyntaxErrorNotAStackOverflow) {
  const std::string deep(100000, '(');
  ExpectSyntaxLine([&] { evaluator.Evaluate(deep); }, 497, "parentheses");
  // Assignments group from the right, so each "a = " nests one deeper without any parenthesis and
  // has to count toward the same limit.
  std::string chain;
  for (int i = 0; i < 50000; ++i) chain += "a = ";
  ExpectSyntaxLine([&] { evaluator.Evaluate(chain + "1"); }, 497, "assignments");
  // Nesting within the limit still works.
  const int depth = CExpressionEvaluator::kMaxNesting / 2 - 2;
  EXPECT_EQ(evaluator.Evaluate(std::string(depth, '(') + "7" + std::string(depth, ')')), 7);
  // The variable must still be assignable after passing out through all the parentheses.
  EXPECT_EQ(evaluator.Evaluate(std::string(depth, '(') + "a" + std::string(depth, ')') + " = 3"), 3);
}

TEST(GameStateExpressionHooks, NamesWithoutTheirHookAreErrors) {
  CExpressionEvaluator bare;
  ExpectSyntaxLine([&] { bare.Evaluate("a"); }, 661, "no address hook");
  // A text of plain numbers asks no hook, so it works on an evaluator that has none.
  EXPECT_EQ(bare.Evaluate("1 + 2"), 3);
  // With an address hook that answers null the evaluator gets one step further and misses the
  // value hook instead, hence another line than before.
  bare.SetAddressHook([](const std::string&) -> int32_t* { return nullptr; });
  ExpectSyntaxLine([&] { bare.Evaluate("a"); }, 619, "no value hook");
  EXPECT_EQ(bare.Evaluate("g()"), 0);  // an unbound call hook gives 0
}

TEST(GameStateExpressionHooks, IdentifierCharactersJoinNames) {
  CExpressionEvaluator evaluator;
  std::set<std::string> seen;
  // Answering null lets each name go on to the value hook, while the set keeps the exact spelling
  // the evaluator cut out of the text.
  evaluator.SetAddressHook([&](const std::string& name) -> int32_t* {
    seen.insert(name);
    return nullptr;
  });
  evaluator.SetValueHook([](const std::string&) { return 1; });
  evaluator.SetVariablePrefixes("$@#");
  evaluator.Evaluate("@12 + $0 + a$b + #1");
  // "a$b" arrives as one name, so a prefix character may also stand inside a name.
  EXPECT_EQ(seen, (std::set<std::string>{"@12", "$0", "a$b", "#1"}));
  CExpressionEvaluator plain;
  plain.SetAddressHook([](const std::string&) -> int32_t* { return nullptr; });
  plain.SetValueHook([](const std::string&) { return 1; });
  ExpectSyntaxLine([&] { plain.Evaluate("@12"); }, 267, "@ without prefixes");
}

TEST_F(GameStateExpression, CheckSyntaxTakesAnyNameAndRestoresTheHooks) {
  // Neither undeclared nor q is in the fixture's map, yet the assignment and the increment pass,
  // since the check puts its own hooks in place of the caller's.
  EXPECT_TRUE(evaluator.CheckSyntax("undeclared = other + 1, q++"));
  EXPECT_EQ(evaluator.GetStatus(), CExpressionEvaluator::kComplete);
  EXPECT_TRUE(evaluator.CheckSyntax("@3 == 1 )  next argument"));
  EXPECT_EQ(evaluator.GetStatus(), CExpressionEvaluator::kTextLeftOver);
  // Seven characters are "@3 == 1"; the status and this length tell a caller where an argument
  // ends within a longer text.
  EXPECT_EQ(evaluator.GetParsedLength(), 7u);
  // Every name reads 1 and every call 0 while checking: a division by a call fails there.
  EXPECT_TRUE(evaluator.CheckSyntax("a / b + c % d"));
  ExpectSyntaxLine([&] { evaluator.CheckSyntax("a / 0"); }, 465, "written zero");
  ExpectSyntaxLine([&] { evaluator.CheckSyntax("a % f()"); }, 476, "a call");
  // The hooks are the caller's again, also after the failure.
  variables["x"] = 6;
  // The caller's hooks give 6 + 40 + 7 = 53; the checking ones would give 1 + 1 + 0 = 2.
  EXPECT_EQ(evaluator.Evaluate("x + v + f()"), 53);
}

}  // namespace
}  // namespace kvq
