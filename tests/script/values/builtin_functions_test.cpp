/*
 * Checks the functions that script expressions can call, almost entirely through script text. The
 * fixture compiles and evaluates each text against one scope, and the result is compared by type
 * and then by value. Refusals are tested at two stages: wrong argument types or counts stop the
 * compilation, while unsuitable values throw or show a message box during evaluation. Random
 * numbers and the clock are made repeatable with a reference generator and a manual clock. Operate
 * gets its own test because it compiles and runs text in the caller's scope.
 */
#include "script/values/builtin_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <string>

#include "foundation/exception.h"
#include "foundation/mersenne_twister.h"
#include "tests/script/values/expression_fixture.h"
#include "tests/support/manual_clock.h"

namespace kvq {
namespace {

using namespace test;

using BuiltinTest = ExpressionTest;

// Also the expected result where a float has no int32 counterpart: NaN and values beyond the
// range, positive or negative, all convert to this number.
constexpr int32_t kMinInt = std::numeric_limits<int32_t>::min();
constexpr double kPi = 3.141592653589793;

// The list below has 64 distinct names, so the count together with a successful lookup of each
// name rules out additional entries as well as missing ones. A new function needs both the list
// and the count changed.
TEST(BuiltinTable, HoldsTheSixtyFourFunctions) {
  const char* const names[] = {
      "random",
      "srand",
      "randomize",
      "abs",
      "mod",
      "round",
      "sign",
      "fabs",
      "fmod",
      "sin",
      "cos",
      "tan",
      "asin",
      "acos",
      "atan",
      "atan2",
      "log",
      "log10",
      "sqrt",
      "ceil",
      "floor",
      "hypot",
      "pow",
      "fsign",
      "pi",
      "radian",
      "degree",
      "IsBool",
      "IsInt",
      "IsFloat",
      "IsPercent",
      "IsString",
      "IsColor",
      "IsCommand",
      "Bool",
      "Int",
      "Float",
      "Percent",
      "String",
      "Color",
      "Command",
      "RGB",
      "RGBA",
      "ColorRed",
      "ColorGreen",
      "ColorBlue",
      "ColorAlpha",
      "HSB",
      "HSBA",
      "ColorHue",
      "ColorSaturation",
      "ColorBrightness",
      "GetCPUTime",
      "GetTime_Year",
      "GetTime_Month",
      "GetTime_Day",
      "GetTime_Hour",
      "GetTime_Minute",
      "GetTime_Second",
      "GetTime_WeekDay",
      "GetTime_YearDay",
      "Text",
      "Replace",
      "Operate",
  };
  const CBuiltinTable<CNameScope>& table = GetBuiltinTable();
  EXPECT_EQ(table.GetCount(), 64);
  for (const char* name : names) {
    const CBuiltinFunction<CNameScope>* function = table.Find(name);
    ASSERT_NE(function, nullptr) << name;
    const std::string n = name;
    // Only these three are expected to report a side effect. random is not among them, although
    // each call draws the next number from the generator.
    EXPECT_EQ(function->HasSideEffect(), n == "srand" || n == "randomize" || n == "Operate") << name;
  }
  EXPECT_EQ(table.Find("Abs"), nullptr) << "names are case-sensitive";
}

// Covers results that can be compared exactly. The cases share one scope and run in order, so a
// case that changes a variable or the generator affects those after it; the reseeding through
// Operate stands last.
TEST_F(BuiltinTest, ExactResults) {
  // Halves round upwards, so 2.5 gives 3 and -2.5 gives -2. The remainder takes the dividend's
  // sign: mod(-7, 3) is -1. For mod(-2147483648, -1) the quotient 2147483648 does not fit in an
  // int, yet the result must be 0. Colours are packed as alpha, red, green, blue from the top byte
  // down. HSB(0, 0, 300) puts 0x12C in each channel: red is cut to 0x2C, green's extra bit turns
  // it into 0x2D, and blue's extra bit turns green's 0x2C into 0x2D, which leaves 2D2D2C.
  const struct {
    const char* text;
    CVariant value;
  } cases[] = {
      {"random(0)", Int(0)},
      {"abs(-3)", Int(3)},
      {"abs(0)", Int(0)},
      {"abs(-2147483648)", Int(kMinInt)},
      {"mod(-7, 3)", Int(-1)},
      {"mod(7, -3)", Int(1)},
      {"mod(7, 3)", Int(1)},
      {"mod(-2147483648, -1)", Int(0)},
      {"mod(-2147483648, 7)", Int(-2)},
      {"round(2.5)", Int(3)},
      {"round(-2.5)", Int(-2)},
      {"round(-0.4)", Int(0)},
      {"round(pow(10.0, 300.0))", Int(kMinInt)},
      {"round(sqrt(-1.0))", Int(kMinInt)},
      {"sign(0)", Int(1)},
      {"sign(-5)", Int(-1)},
      {"sign(3)", Int(1)},
      {"fabs(-1.5)", Float(1.5)},
      {"fmod(7.5, 2.0)", Float(1.5)},
      {"fmod(-7.5, 2.0)", Float(-1.5)},
      {"ceil(1.2)", Float(2.0)},
      {"floor(-1.2)", Float(-2.0)},
      {"sqrt(16.0)", Float(4.0)},
      {"hypot(3.0, 4.0)", Float(5.0)},
      {"pow(2.0, 10.0)", Float(1024.0)},
      {"fsign(0.0)", Float(1.0)},
      {"fsign(-0.0)", Float(1.0)},
      {"fsign(-2.0)", Float(-1.0)},
      {"fsign(sqrt(-1.0))", Float(1.0)},
      {"pi()", Float(kPi)},
      {"log(1.0)", Float(0.0)},
      {"log10(1000.0)", Float(3.0)},
      {"IsBool(true)", Bool(true)},
      {"IsInt(1)", Bool(true)},
      {"IsInt(1.0)", Bool(false)},
      {"IsInt($any)", Bool(true)},  // the kind of the value at run time
      {"IsFloat(1.0)", Bool(true)},
      {"IsPercent(5%)", Bool(true)},
      {"IsPercent(5)", Bool(false)},
      {"IsString(\"a\")", Bool(true)},
      {"IsColor(red)", Bool(true)},
      {"IsCommand(@A())", Bool(true)},
      {"IsCommand($v)", Bool(false)},
      {"Bool(0)", Bool(false)},
      {"Bool(2)", Bool(true)},
      {"Bool(0.0)", Bool(false)},
      {"Bool(50%)", Bool(true)},
      {"Int(true)", Int(1)},
      {"Int(2.9)", Int(2)},
      {"Int(-2.9)", Int(-2)},
      {"Int(250%)", Int(2)},
      {"Int(sqrt(-1.0))", Int(kMinInt)},
      {"Int(pow(10.0, 10.0))", Int(kMinInt)},
      {"Int(-pow(10.0, 10.0))", Int(kMinInt)},
      {"Int(2147483647.0)", Int(2147483647)},
      {"Float(true)", Float(1.0)},
      {"Float(3)", Float(3.0)},
      {"Float(50%)", Float(0.5)},
      {"Percent(true)", Percent(100)},
      {"Percent(2)", Percent(200)},
      {"Percent(0.5)", Percent(50)},
      {"Percent(5%)", Percent(5)},
      {"String(\"a\")", String("a")},
      {"String(1.5)", String("1.5")},
      {"String(true)", String("true")},
      {"String($v)", String("vector{1, 2, 3}")},
      {"String(red)", String("RGBA(255,0,0,255)")},
      {"Color(red)", Color(0xFFFF0000)},
      {"Command(@A(x=1))", CommandVariant("A", {{"x", Int(1)}})},
      {"RGB(255, 0, 0)", Color(0xFFFF0000)},
      {"RGB(0, 256, 0)", Color(0xFF010000)},  // green's ninth bit lands in red
      {"RGB(256, 0, 0)", Color(0xFF000000)},  // only red is cut to 8 bits
      {"RGB(-1, 0, 0)", Color(0xFFFF0000)},
      {"RGB(0, 0, -1)", Color(0xFFFFFFFF)},
      {"RGBA(1, 2, 3, 4)", Color(0x04010203)},
      {"RGBA(0, 0, 0, 256)", Color(0x00000000)},  // the alpha's high bits fall off the top
      {"ColorAlpha(RGB(1, 2, 3))", Int(255)},
      {"ColorRed(#102030)", Int(0x10)},
      {"ColorGreen(#102030)", Int(0x20)},
      {"ColorBlue(#102030)", Int(0x30)},
      {"ColorAlpha(#10203040)", Int(0x40)},
      {"HSB(0, 0, 128)", Color(0xFF808080)},
      {"HSB(100, 0, 128)", Color(0xFF808080)},
      {"HSB(255, 0, 128)", Color(0xFF808080)},
      {"HSB(0, 255, 255)", Color(0xFFFF0000)},
      {"HSBA(0, 0, 255, 128)", Color(0x80FFFFFF)},
      {"HSB(0, 0, 300)", Color(0xFF2D2D2C)},   // the value is not clamped: 300 in every channel
      {"HSB(0, 255, 300)", Color(0xFF2C0100)},
      {"ColorHue(red)", Int(0)},
      {"ColorHue(lime)", Int(85)},
      {"ColorHue(blue)", Int(170)},
      {"ColorHue(gray)", Int(0)},
      {"ColorSaturation(gray)", Int(0)},
      {"ColorHue(black)", Int(0)},
      {"ColorSaturation(black)", Int(0)},
      {"ColorSaturation(red)", Int(255)},
      {"ColorBrightness(RGB(10, 200, 30))", Int(200)},
      {"Text(1.5)", String("1&.5")},
      {"Text(\"a<b>\")", String("a&<b&>")},
      {"Text(\"&,.\")", String("&&&,&.")},
      {"Text(\"\x95\x5C.\")", String("\x95\x5C&.")},  // a double-byte character is copied whole
      {"Text(@A(x=1))", String("@A&(x=1&)")},
      {"Replace(\"aaa\", \"aa\", \"b\")", String("ba")},
      {"Replace(\"abc\", \"\", \"x\")", String("abc")},
      {"Replace(\"ab\", \"abc\", \"x\")", String("ab")},
      {"Replace(\"a.b.c\", \".\", \"--\")", String("a--b--c")},
      {"Replace(\"\x95\x5C\", \"\\\\\", \"x\")", String("\x95\x5C")},  // never inside a double-byte character
      {"Operate(\"1 + 2\")", Int(3)},
      {"Operate(\"$i * 2\")", Int(10)},  // the text sees the caller's names
      {"Operate(\"\\\"a\\\" + \\\"b\\\"\")", String("ab")},
      {"Operate(\"srand(1)\")", MakeVoidVariant()},
  };
  for (const auto& c : cases) {
    const CVariant value = Run(c.text);
    // The type is compared separately so that a result of the wrong kind is reported even if its
    // number looks right, such as 1 instead of 1.0.
    EXPECT_TRUE(value.GetType().Equals(c.value.GetType())) << c.text << " gave " << value.ToText();
    // A void result carries no value to compare, so for srand inside Operate the type check is the
    // whole test.
    if (c.value.GetKind() != kKindVoid) {
      EXPECT_TRUE(value.Equals(c.value)) << c.text << " gave " << value.ToText();
    }
  }
  // Hue and brightness differ here: a hue of 300 is brought back to 255, while a brightness of 300
  // spills into the neighbouring channels, as the table above shows.
  EXPECT_TRUE(Run("HSB(300, 255, 255)").Equals(Run("HSB(255, 255, 255)"))) << "a hue outside 0..255 is clamped";
}

// These results pass through pi or a library function whose last digits may vary, so they are
// compared within 1e-12 instead of exactly.
TEST_F(BuiltinTest, FloatingPointResults) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"sin(pi() / 2.0)", 1.0},
      {"cos(0.0)", 1.0},
      {"tan(pi() / 4.0)", 1.0},
      {"asin(1.0)", kPi / 2},
      {"acos(-1.0)", kPi},
      {"atan(1.0)", kPi / 4},
      {"atan2(1.0, 0.0)", kPi / 2},
      {"atan2(0.0, -1.0)", kPi},
      {"radian(180.0)", kPi},
      {"degree(pi())", 180.0},
      {"log(pow(2.0, 3.0))", std::log(8.0)},
  };
  for (const auto& c : cases) {
    const CVariant value = Run(c.text);
    // Stops the test before GetDouble is called on a value that is not a float.
    ASSERT_TRUE(value.GetType().Is(kKindFloat)) << c.text;
    EXPECT_NEAR(value.GetDouble(), c.value, 1e-12) << c.text;
  }
  // Outside their domains the functions give NaN or infinity; nothing traps.
  EXPECT_TRUE(std::isnan(Run("fmod(1.0, 0.0)").GetDouble()));
  EXPECT_TRUE(std::isnan(Run("sqrt(-1.0)").GetDouble()));
  EXPECT_TRUE(std::isnan(Run("asin(2.0)").GetDouble()));
  EXPECT_TRUE(std::isinf(Run("log(0.0)").GetDouble()));
}

// The compiler does not widen an int to a float, so sin(1) and round(1) are refused. A value of
// type any is refused too where an int is required, as in abs($any), even if it would hold an int
// at run time.
TEST_F(BuiltinTest, ArgumentsAreTestedWhenTheExpressionIsCompiled) {
  const char* const refused[] = {
      "sin(1)",
      "random(1.0)",
      "mod(1)",
      "mod(1, 2, 3)",
      "RGB(1, 2)",
      "Operate(1)",
      "Text()",
      "IsInt()",
      "IsInt(1, 2)",
      "pi(1)",
      "Replace(\"a\", \"b\")",
      "Color()",
      "abs($any)",
      "srand(true)",
      "GetCPUTime(1)",
      "round(1)",
      "HSB(1, 2, 3.0)",
      "ColorRed(1)",
      "fsign(5%)",
      "Bool(srand(1)) + 1",
  };
  for (const char* text : refused) EXPECT_FALSE(Compiles(text)) << text;
  // The argument is a string, so its type says nothing about the expression inside it. The
  // compiler can promise no more than any for the result.
  EXPECT_TRUE(TypeOfText("Operate(\"1\")").Is(kKindVariant)) << "known only when the text runs";
  EXPECT_TRUE(TypeOfText("srand(1)").Is(kKindVoid));
}

// The conversion functions raise CException_Variant for a kind they cannot convert. Strings are
// not parsed as numbers, so Int("1") fails although the text is a numeral.
TEST_F(BuiltinTest, ConversionsRefuseKindsTheyDoNotConvert) {
  for (const char* text : {"Color(1)", "Command(1)", "Bool(\"a\")", "Int(\"1\")", "Float(red)", "Percent(@A())",
                           "Int($v)", "String(srand(1))"}) {
    ExpectEvaluationThrows<CException_Variant>(text);
  }
}

// random(-1) belongs here because the divisor is n + 1, which is zero for -1. These failures are
// CException_Operate, unlike the failed conversions above.
TEST_F(BuiltinTest, UndefinedArithmeticIsRefused) {
  for (const char* text : {"random(-1)", "mod(5, 0)", "mod(-2147483648, 0)"}) {
    ExpectEvaluationThrows<CException_Operate>(text);
  }
}

// The reference generator gets the same seed and must be advanced exactly once for each call of
// random, otherwise every later comparison is out of step. Even random(0), whose result can only
// be 0, uses up one number.
TEST_F(BuiltinTest, RandomNumbersFollowTheSeed) {
  Run("srand(12345)");
  CMersenneTwister reference;
  reference.Seed(12345);
  // Below -1 the divisor n + 1 is negative and the remainder keeps the dividend's sign.
  for (int n : {0, 1, 6, 99, 2147483647, -2, -5, -2147483647 - 1}) {
    // The sum is formed in 64 bits because 2147483647 + 1 overflows an int. For n = 6 the divisor
    // is 7 and the results are 0 to 6; for n = -5 it is 4 and they are 0 to 3.
    const int64_t divisor = std::abs(static_cast<int64_t>(n) + 1);
    const int expected = static_cast<int>(reference.Next() % divisor);
    EXPECT_TRUE(Run("random(" + std::to_string(n) + ")").Equals(Int(expected))) << n;
  }
  for (int i = 0; i < 200; ++i) {
    const int32_t value = Run("random(-5)").GetInt();
    EXPECT_TRUE(value >= 0 && value <= 3) << value;
  }
  // Collects the distinct results to show that the upper bound is included: random(1) must yield
  // both 0 and 1 within 200 draws. The seed is fixed, so the outcome does not change between runs.
  std::set<int32_t> seen;
  for (int i = 0; i < 200; ++i) {
    const int32_t value = Run("random(1)").GetInt();
    EXPECT_TRUE(value == 0 || value == 1);
    seen.insert(value);
  }
  EXPECT_EQ(seen.size(), 2u);
  // Reseeding from the clock starts another sequence.
  const CManualClock clock(777);
  // The clock object has to be alive while randomize runs, since its 777 is the seed expected
  // below.
  EXPECT_TRUE(Run("randomize()").GetType().Is(kKindVoid));
  // The loops above advanced the script's generator but not the reference, so the two agree again
  // only after this reseeding.
  reference.Seed(777);
  EXPECT_TRUE(Run("random(1000)").Equals(Int(reference.Next() % 1001)));
}

TEST_F(BuiltinTest, ClockAndCalendar) {
  {
    // The tick count is unsigned while scripts have only signed ints, so the upper half of the
    // range appears negative: 4000000000 - 4294967296 = -294967296. The block ends this clock's
    // life before the next one is created.
    CManualClock clock(4000000000u);
    EXPECT_TRUE(Run("GetCPUTime()").Equals(Int(static_cast<int32_t>(4000000000u))));
  }
  // The calendar comes from the clock, field by field as the script sees it.
  CManualClock clock(0);
  // 29 February shows that the day of the year counts from zero: 31 days of January plus 28
  // earlier days of February make 59. Second 60, a leap second, must reach the script unchanged.
  clock.SetLocalTime(CLocalTime{2024, 2, 29, 23, 59, 60, 4, 59});
  const struct {
    const char* text;
    int32_t expected;
  } fields[] = {
      {"GetTime_Year()", 2024},  {"GetTime_Month()", 2},   {"GetTime_Day()", 29},     {"GetTime_Hour()", 23},
      {"GetTime_Minute()", 59},  {"GetTime_Second()", 60}, {"GetTime_WeekDay()", 4}, {"GetTime_YearDay()", 59},
  };
  for (const auto& f : fields) EXPECT_TRUE(Run(f.text).Equals(Int(f.expected))) << f.text;
}

TEST_F(BuiltinTest, OperateRunsOnlyExpressions) {
  // An assignment is an expression as well, and it writes to the caller's variable instead of a
  // private copy of the scope.
  Run("Operate(\"$i = 3\")");
  EXPECT_TRUE(m_scope.ValueOf("i").Equals(Int(3)));
  // One box each: Operate's own, or the reader's where the reader refused the text first.
  const auto expectOperateError = [this](const std::string& text, const char* codeFile, const char* caption) {
    SCOPED_TRACE(text);
    // Compiled before the recorder exists: the outer call is valid, and the box counted below must
    // come from evaluating it.
    const CCompiledExpression compiled = m_scope.Compile(text);
    ASSERT_NE(compiled.GetRoot(), nullptr);
    CRecordedMessageBoxes recorded;
    EXPECT_THROW(m_scope.Evaluate(compiled), CException_Internal);
    // Asserts instead of expecting, because the next lines read the first box. In this lambda a
    // failed assertion leaves only the lambda, and the remaining cases still run.
    ASSERT_EQ(recorded.GetBoxes().size(), 1u);
    EXPECT_NE(recorded.GetBoxes()[0].text.find(codeFile), std::string::npos) << recorded.GetBoxes()[0].text;
    EXPECT_EQ(recorded.GetBoxes()[0].caption, caption);
  };
  const char* const internal = "Pavane - Internal Error";
  // Compared with the caption for equality, so the spelling has to match the one the program
  // shows.
  const char* const syntax = "Pavane - Sintax Error";
  expectOperateError("Operate(\"1 + 2 )\")", "-20606-", internal);  // text after the expression
  expectOperateError("Operate(\"1 +\")", "-20521-", syntax);        // the literal reader's box
  expectOperateError("Operate(\"Move(x=1)\")", "-20604-", syntax);  // statements are no expressions: "=" ends the call
  expectOperateError("Operate(\"none()\")", "-20606-", internal);   // no value
  expectOperateError("Operate(\"$nosuch\")", "-20606-", internal);
  // Text that keeps running Operate on itself ends with the box instead of exhausting the stack.
  m_scope.Declare("self", String("Operate($self)"));
  // The variable's text calls Operate on the same variable, so each level starts another. However
  // deep the nesting gets, a single box is allowed.
  expectOperateError("Operate($self)", "-20606-", internal);
  // An empty text is the parser's report.
  const CCompiledExpression empty = m_scope.Compile("Operate(\"\")");
  // Written out instead of using the lambda because no caption is checked here, only the code and
  // the number of boxes.
  CRecordedMessageBoxes recorded;
  EXPECT_THROW(m_scope.Evaluate(empty), CException_Internal);
  ASSERT_EQ(recorded.GetBoxes().size(), 1u);
  EXPECT_NE(recorded.GetBoxes()[0].text.find("-20604-"), std::string::npos);
}

}  // namespace
}  // namespace kvq
