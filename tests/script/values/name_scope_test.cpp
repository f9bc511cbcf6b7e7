/*
 * Checks the path from expression text to value through a name scope: a text or token stream is
 * compiled into a tree with a known type, and the tree is then evaluated against the variables and
 * functions of the scope's two resolvers. Where a test builds its own CNameScope, the fixture's
 * m_scope is usually passed for both. A failed compile shows up in one of two ways, a null root
 * with a diagnostic text or a box followed by CException_Internal, and the tests keep the two
 * apart.
 */
#include "script/values/name_scope.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/exception.h"
#include "foundation/text_reader.h"
#include "platform/sjis_utf8.h"
#include "tests/script/values/expression_fixture.h"

namespace kvq {
namespace {

using namespace test;

using NameScopeTest = ExpressionTest;

// The two calls give 3 and 7 mod 4 = 3, hence 6. With null resolvers a variable is a compile
// failure with a diagnostic, while a struct method call throws.
TEST_F(NameScopeTest, AScopeWithoutResolversStillCallsBuiltIns) {
  CNameScope scope(nullptr, nullptr);
  const CCompiledExpression compiled = scope.CompileExpressionText("abs(-3) + mod(7, 4)", false);
  ASSERT_NE(compiled.GetRoot(), nullptr);
  EXPECT_TRUE(scope.Evaluate(compiled).Equals(Int(6)));
  // Without variables no variable or struct can be named.
  EXPECT_EQ(scope.CompileExpressionText("$i", false).GetRoot(), nullptr);
  EXPECT_EQ(SjisToUtf8(scope.GetDiagnosticText()), "$i\n\"$i\" is not declared");
  CVariableTable members;
  CVariant result;
  EXPECT_THROW(scope.CallStructMethod(result, members, "Point", CFunctionCall{"len", {}}), CException_Operate);
}

TEST_F(NameScopeTest, TheOwnersFunctionsShadowTheBuiltIns) {
  // This abs takes a float and returns a string, so neither the type nor the value seen below
  // could come from the built-in. The table is searched by name first: abs(1) fails on the owner's
  // float parameter and does not fall back to the built-in.
  m_scope.functions["abs"] = {
      {kKindFloat}, kKindString, false, [](CVariant& r, const std::vector<CVariant>&) { r.SetString("mine"); }};
  EXPECT_TRUE(TypeOfText("abs(1.0)").Is(kKindString));
  EXPECT_TRUE(Run("abs(1.0)").Equals(String("mine")));
  EXPECT_FALSE(Compiles("abs(1)"));  // the owner's parameters, not the built-in's
  EXPECT_TRUE(Run("mod(7, 4)").Equals(Int(3)));
}

// The expected flag alternates between true and false from call to call, so a query that found its
// name but forgot to write the flag would be caught by the value left over from the call before.
TEST_F(NameScopeTest, FunctionQueries) {
  CNameScope scope(&m_scope, &m_scope);
  bool flag = false;
  EXPECT_TRUE(scope.HasFunction("f", flag));
  EXPECT_TRUE(flag);
  EXPECT_TRUE(scope.HasFunction("yes", flag));
  EXPECT_FALSE(flag);
  EXPECT_TRUE(scope.HasFunction("Operate", flag));
  EXPECT_TRUE(flag);
  EXPECT_TRUE(scope.HasFunction("sqrt", flag));
  EXPECT_FALSE(flag);
  flag = true;
  EXPECT_FALSE(scope.HasFunction("nosuch", flag));
  EXPECT_TRUE(flag) << "an unknown name leaves the flag alone";
  EXPECT_THROW(scope.GetCallResultType("nosuch", {}), CException_Operate);
  CVariant result;
  EXPECT_THROW(scope.CallFunction(result, CFunctionCall{"nosuch", {}}), CException_Operate);
}

TEST_F(NameScopeTest, CompilingText) {
  CNameScope scope(&m_scope, &m_scope);
  const CCompiledExpression sum = scope.CompileExpressionText("1 + 2", false);
  ASSERT_NE(sum.GetRoot(), nullptr);
  EXPECT_TRUE(sum.GetType().Is(kKindInt));
  EXPECT_EQ(scope.GetDiagnosticText(), "");

  // "1 + 2" is complete by itself; the leftover ")" makes the whole text fail.
  EXPECT_EQ(scope.CompileExpressionText("1 + 2 )", false).GetRoot(), nullptr);
  EXPECT_EQ(SjisToUtf8(scope.GetDiagnosticText()), "式を完全に解析できませんでした\n1 + 2 )");

  // A type error is reported with the expression written back from its tree, in parentheses and
  // without the spaces of the source.
  EXPECT_EQ(scope.CompileExpressionText("$i == 1.0", false).GetRoot(), nullptr);
  EXPECT_EQ(scope.GetDiagnosticText(), "($i==1.0)\nan int and a float do not go together");

  EXPECT_THROW(scope.CompileExpressionText("", false), CException_Internal);
  // A count of one here also shows that the two failures above raised no box.
  EXPECT_EQ(m_boxes.GetBoxes().size(), 1u);
  // A syntax error shows its box, which ends the program.
  EXPECT_THROW(scope.CompileExpressionText("1 +", false), CException_Internal);
  EXPECT_EQ(m_boxes.GetBoxes().size(), 2u);
}

// Unlike CompileExpressionText, compiling from a reader accepts text after the expression. It must
// leave the ")" unread, because the caller goes on parsing from there.
TEST_F(NameScopeTest, CompilingFromTokensLeavesTheNextToken) {
  const std::string text = "$i + 2 ) ;";
  CTextReader reader(text, true);
  reader.SetOperators(InitDefaultOperators());
  CNameScope scope(&m_scope, &m_scope);
  const CCompiledExpression compiled = scope.CompileExpression(reader, false);
  ASSERT_NE(compiled.GetRoot(), nullptr);
  EXPECT_TRUE(scope.Evaluate(compiled).Equals(Int(7)));
  std::string token;
  EXPECT_EQ(reader.NextToken(token), kTokenOperator);
  EXPECT_EQ(token, ")");
}

TEST_F(NameScopeTest, CompiledExpressionsShareTheirTree) {
  CCompiledExpression copy;
  {
    // The original dies with this block, so the evaluation after it works only if the copy keeps
    // the tree alive.
    const CCompiledExpression original = m_scope.Compile("$i * 2");
    copy = original;
    EXPECT_EQ(copy.GetRoot(), original.GetRoot());
  }
  EXPECT_TRUE(m_scope.Evaluate(copy).Equals(Int(10)));
  EXPECT_EQ(CCompiledExpression().GetRoot(), nullptr);
  CNameScope scope(&m_scope, &m_scope);
  EXPECT_TRUE(scope.Evaluate(CCompiledExpression()).GetType().Is(kKindNone));
}

// Appending 4 to the result must not reach $v, which still holds three items.
TEST_F(NameScopeTest, EvaluatingAVariableGivesACopy) {
  CVariant copy = Run("$v");
  copy.GetVector().Append(Int(4));
  EXPECT_TRUE(m_scope.ValueOf("v").Equals(Vector({Int(1), Int(2), Int(3)})));
}

// A table scope that counts the values without a type it is asked to refuse.
class CRefusalCountingScope : public CTableScope {
 public:
  // Counting in place of refusing lets EvaluateFor return, so the value can be examined too.
  void RefuseMissingValue() override { ++refusals; }
  int refusals = 0;
};

TEST_F(NameScopeTest, EvaluatingForAnObjectRefusesOnlyAValueWithoutAType) {
  struct Case {
    const char* text;  // empty: the empty compiled expression
    CVariant expected;
    int refusals;
  };
  const Case cases[] = {
      {"$i * 2", Int(10), 0},
      {"$t", Bool(true), 0},
      {"", CVariant(), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CRefusalCountingScope object;
    object.Declare("i", Int(5));
    object.Declare("t", Bool(true));
    CNameScope scope(&object, &object);
    // Empty text cannot be compiled, since CompileExpressionText throws on it; a default
    // CCompiledExpression stands for an expression that is not there.
    const CCompiledExpression compiled = *c.text ? scope.CompileExpressionText(c.text, false) : CCompiledExpression();
    const CVariant value = scope.EvaluateFor(object, compiled);
    EXPECT_EQ(object.refusals, c.refusals);
    EXPECT_EQ(value.GetKind(), c.expected.GetKind());
    if (c.refusals == 0) {
      EXPECT_TRUE(value.Equals(c.expected));
    }
  }
}

}  // namespace
}  // namespace kvq
