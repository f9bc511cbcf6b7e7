/*
 * Checks the command value, a name with an ordered list of named parameters in which a name may
 * occur more than once. The tests cover its text form, copying, comparison and the two ways of
 * reading it: GetParams fills C++ variables from a list of requests, and CallMethod serves script
 * code. The type rules for the script methods are checked separately, since they work on types
 * alone, without a command value.
 */
#include "script/values/command_value.h"

#include <gtest/gtest.h>

#include <functional>

#include "foundation/exception.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/script/values/value_builders.h"

namespace kvq {
namespace {

using namespace test;

// The source-file code that internal errors from the command value carry; the number passed after
// it tells the failures apart.
constexpr int kCommandFile = 20596;

// Nothing is merged or sorted: the second x is kept behind name, and the text form lists both.
TEST(CommandValue, ParametersKeepTheirOrderAndDuplicates) {
  CCommandValue command("Move");
  command.AddParam("x", 5);
  command.AddParam("name", std::string("a"));
  command.AddParam("x", Float(1.5));
  ASSERT_EQ(command.GetCount(), 3);
  EXPECT_EQ(command.GetName(), "Move");
  EXPECT_EQ(command.GetItem(2).GetName(), "x");
  EXPECT_FALSE(command.GetItem(2).IsExpression());
  EXPECT_EQ(command.GetItem(2).GetExpression(), nullptr);
  EXPECT_EQ(command.GetItem(2).GetType().GetKind(), kKindFloat);
  EXPECT_EQ(command.ToText(), "@Move(x=5, name=\"a\", x=1.5)");
  ASSERT_NE(command.FindParam("x"), nullptr);
  EXPECT_EQ(command.FindParam("x")->GetValue()->GetInt(), 5);  // the first of that name
  EXPECT_EQ(command.FindParam("X"), nullptr);

  // Clearing removes the parameters but keeps the command's name.
  command.ClearParams();
  EXPECT_EQ(command.ToText(), "@Move()");
}

TEST(CommandValue, CopiesAndAssignmentsAreDeep) {
  // The void value gives a parameter that has a name but no value, shown as a question mark in the
  // text form. Copying has to cope with that as well as with the nested vector.
  CCommandValue original = Command("A", {{"v", Vector({Int(1)})}, {"nothing", MakeVoidVariant()}});
  CCommandValue copy(original);
  CCommandValue assigned("B");
  assigned = original;  // a parameter without a value is copied, not assigned
  EXPECT_EQ(copy.ToText(), original.ToText());
  EXPECT_EQ(assigned.ToText(), "@A(v=vector{1}, nothing=?)");
  assigned.AddParam("w", 2);
  EXPECT_EQ(original.GetCount(), 2);
  // The reference makes both sides of the assignment the same object. An assignment that cleared
  // its target before reading the source would lose all three parameters.
  const CCommandValue& same = assigned;
  assigned = same;  // assigning a command to itself keeps its parameters
  EXPECT_EQ(assigned.GetCount(), 3);
}

// Commands are ordered by name, then parameter by parameter, and a command that is a prefix of
// another comes first. Within a parameter its name counts before its value, so a=9 sorts before
// b=0. For equality the order of the parameters matters too.
TEST(CommandValue, EqualityAndOrder) {
  const CCommandValue move12 = Command("Move", {{"a", Int(1)}, {"b", Int(2)}});
  EXPECT_TRUE(move12 == Command("Move", {{"a", Int(1)}, {"b", Int(2)}}));
  EXPECT_TRUE(move12 != Command("Move", {{"b", Int(2)}, {"a", Int(1)}}));
  EXPECT_TRUE(move12 != Command("Move", {{"a", Int(1)}}));
  EXPECT_TRUE(move12 != Command("Jump", {{"a", Int(1)}, {"b", Int(2)}}));

  EXPECT_TRUE(Command("Move", {{"z", Int(9)}}) < Command("Open", {}));
  EXPECT_TRUE(Command("Move", {{"a", Int(1)}}) < Command("Move", {{"a", Int(2)}}));
  EXPECT_TRUE(Command("Move", {{"a", Int(1)}}) < Command("Move", {{"a", Int(1)}, {"b", Int(0)}}));
  EXPECT_TRUE(Command("Move", {{"a", Int(9)}}) < Command("Move", {{"b", Int(0)}}));
  // The first differing parameter decides, before the number of parameters is considered: 2
  // against 1 settles it although the left command is shorter.
  EXPECT_FALSE(Command("Move", {{"a", Int(2)}}) < Command("Move", {{"a", Int(1)}, {"b", Int(0)}}));
  EXPECT_FALSE(move12 < move12);
  EXPECT_TRUE(move12 <= move12);
  EXPECT_TRUE(move12 <= Command("Move", {{"a", Int(1)}, {"b", Int(2)}}));
  EXPECT_FALSE(Command("Move", {{"a", Int(1)}, {"b", Int(0)}}) <= Command("Move", {{"a", Int(1)}}));
}

// Each request ties a name to a variable whose type says which kind is expected. Parameters nobody
// asks for are ignored, and variables whose name is absent keep their value, so callers set their
// defaults beforehand.
TEST(CommandValueParams, ReadsWhatTheRequestsName) {
  const CCommandValue command =
      Command("Shape", {{"vertex", Int(5)},
                        {"depth", Float(0.25)},
                        {"scale", Percent(50)},
                        {"on", Bool(true)},
                        {"tint", Color(0x80102030u)},
                        {"label", String("hi")},
                        {"inner", CommandVariant("In", {{"p", Int(1)}})},
                        {"extra", Vector({Int(3)})},
                        {"unasked", Int(1)},
                        {"vertex", Int(7)}});
  int32_t vertex = 0;
  float depth = 0;
  float scale = 0;
  bool on = false;
  uint32_t tint = 0;
  std::string label;
  CCommandValue inner;
  CVariant extra;
  int32_t untouched = 42;
  command.GetParams({{"vertex", vertex},
                     {"depth", depth},
                     {"scale", scale, kParamPercent},
                     {"on", on},
                     {"tint", tint},
                     {"label", label},
                     {"inner", inner},
                     {"extra", extra},
                     {"missing", untouched}});
  // This differs from FindParam, which returns the first parameter of a name.
  EXPECT_EQ(vertex, 7);  // the later parameter of a name wins
  EXPECT_FLOAT_EQ(depth, 0.25f);
  // With kParamPercent the float receives the percent figure itself, 50, and not the fraction 0.5.
  EXPECT_FLOAT_EQ(scale, 50.0f);
  EXPECT_TRUE(on);
  EXPECT_EQ(tint, 0x80102030u);
  EXPECT_EQ(label, "hi");
  EXPECT_EQ(inner.ToText(), "@In(p=1)");
  EXPECT_EQ(extra.ToText(), "vector{3}");
  EXPECT_EQ(untouched, 42);  // the caller's default stays
}

// Two requests for one name do not both receive the value; the second variable keeps its default.
TEST(CommandValueParams, OnlyTheFirstRequestOfANameIsFilled) {
  int32_t first = 0;
  int32_t second = 0;
  Command("C", {{"x", Int(3)}}).GetParams({{"x", first}, {"x", second}});
  EXPECT_EQ(first, 3);
  EXPECT_EQ(second, 0);
}

// The reading fails with a syntax error; reading the parameters does not report it again.
void ExpectOneSyntaxError(const std::function<void()>& action) {
  CRecordedMessageBoxes boxes;
  EXPECT_THROW(action(), CException_Internal);
  // A second box would mean that an outer level had reported the same failure again.
  ASSERT_EQ(boxes.GetBoxes().size(), 1u);
  EXPECT_EQ(boxes.GetBoxes()[0].caption, "Pavane - Sintax Error");
  EXPECT_NE(boxes.GetBoxes()[0].text.find("スクリプト解析中に不正な処理を行いました"), std::string::npos);
  // The trailing space belongs to the check: without it, error numbers such as 10 or 12 would
  // match as well.
  EXPECT_NE(boxes.GetBoxes()[0].text.find("Code: QD47PX-1.0-20596-1 "), std::string::npos);
}

TEST(CommandValueParams, AWrongKindIsReportedOnce) {
  // The value is whole, yet a float is not converted for an int request. The variable keeps its
  // old content when the reading fails.
  const CCommandValue command = Command("C", {{"x", Float(5.0)}});
  int32_t x = 1;
  ExpectOneSyntaxError([&] { command.GetParams({{"x", x}}); });
  EXPECT_EQ(x, 1);
  std::string text;
  ExpectOneSyntaxError([&] { Command("C", {{"x", Vector({})}}).GetParams({{"x", text}}); });
}

CVariant CallMethod(CCommandValue& command, const std::string& name, std::vector<CVariant> arguments) {
  CVariant result;
  // The outcome comes back through the first argument, which starts out empty here, so each call's
  // result can be checked on its own.
  command.CallMethod(result, CFunctionCall{name, std::move(arguments)});
  return result;
}

TEST(CommandValueMethods, Results) {
  CCommandValue command = Command("Go", {{"a", Int(1)}, {"b", String("x")}});
  EXPECT_EQ(CallMethod(command, "Name", {}).GetString(), "Go");
  EXPECT_EQ(CallMethod(command, "Param", {String("b")}).GetString(), "x");
  EXPECT_EQ(CallMethod(command, "ParamName", {Int(1)}).GetString(), "b");
  EXPECT_EQ(CallMethod(command, "ParamValue", {Int(0)}).GetInt(), 1);
  // Add returns void and changes the command itself, as the text form on the next line shows.
  EXPECT_EQ(CallMethod(command, "Add", {String("c"), Vector({Int(2)})}).GetKind(), kKindVoid);
  EXPECT_EQ(command.ToText(), "@Go(a=1, b=\"x\", c=vector{2})");
  // An unknown method is not an error at this level. It leaves the kind none, which differs from
  // the void of a method that ran without a result.
  EXPECT_EQ(CallMethod(command, "Unknown", {}).GetKind(), kKindNone);
}

TEST(CommandValueMethods, MissingParametersAndPositionsAreInternalErrors) {
  CCommandValue command = Command("Go", {{"a", Int(1)}, {"b", Int(2)}});
  // A missing name is failure 3 and a bad position failure 4. With two parameters the valid
  // positions are 0 and 1, so 2 is the first one past the end.
  ExpectInternalError([&] { CallMethod(command, "Param", {String("z")}); }, kCommandFile, 3);
  ExpectInternalError([&] { CallMethod(command, "ParamValue", {Int(2)}); }, kCommandFile, 4);
  ExpectInternalError([&] { CallMethod(command, "ParamName", {Int(-1)}); }, kCommandFile, 4);
}

// These rules give a method's result type from its argument types. Wrong arguments for a known
// method throw, while an unknown name yields the kind none without an exception.
TEST(CommandValueMethods, TypeRules) {
  const CScriptType object(kKindCommand);
  const CScriptType anyType(kKindVariant);
  const CScriptType intType(kKindInt);
  const CScriptType stringType(kKindString);
  const CScriptType vectorInt = TypeOf(kKindVector, {intType});
  const struct {
    const char* name;
    std::vector<CScriptType> arguments;
    int32_t result;  // -1: refused
  } cases[] = {
      {"Name", {}, kKindString},
      {"Name", {intType}, -1},
      {"Param", {stringType}, kKindVariant},
      {"Param", {intType}, -1},
      {"Param", {}, -1},
      {"ParamName", {intType}, kKindString},
      {"ParamName", {anyType}, -1},  // any is accepted only where any is expected
      {"ParamValue", {intType}, kKindVariant},
      {"ParamValue", {intType, intType}, -1},
      {"Add", {stringType, vectorInt}, kKindVoid},
      {"Add", {stringType, anyType}, kKindVoid},
      {"Add", {stringType}, -1},
      {"Add", {TypeOf(kKindString, {intType}), intType}, -1},  // not exactly the kind
      {"Nope", {}, kKindNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.result < 0) {
      EXPECT_THROW(GetCommandMethodResultType(c.name, c.arguments, object), CException_Operate);
    } else {
      EXPECT_TRUE(GetCommandMethodResultType(c.name, c.arguments, object).Is(c.result));
    }
  }
}

}  // namespace
}  // namespace kvq
