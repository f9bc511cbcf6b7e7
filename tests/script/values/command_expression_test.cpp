/*
 * Checks a command whose parameters are still expressions. Parameters are added as compiled
 * expressions, and Evaluate turns them, in the order they were added, into the plain values of a
 * command value, using the variables of the given scope. The tests also cover deep copying and
 * what the target holds when an evaluation fails midway.
 */
#include "script/values/command_expression.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundation/exception.h"
#include "script/values/command_value.h"
#include "tests/script/values/expression_fixture.h"
#include "tests/support/internal_error_check.h"

namespace kvq {
namespace {

using namespace test;

using CommandExpressionTest = ExpressionTest;

// The scope's i starts at 5. The first pass gives 10 for the doubled value and 5 for the
// increment, which leaves i at 6; the second pass therefore gives 12 and 6. Evaluating out of
// order would change these numbers.
TEST_F(CommandExpressionTest, EvaluatesIntoACommandValueInOrder) {
  CCommandExpression expression("Move");
  expression.AddParam("x", m_scope.Compile("$i * 2"));
  expression.AddParam("to", m_scope.Compile("\"a\""));
  expression.AddParam("x", m_scope.Compile("$i++"));
  ASSERT_EQ(expression.GetCount(), 3);
  EXPECT_EQ(expression.GetName(), "Move");
  const CNamedArgument& first = expression.GetItem(0);
  EXPECT_TRUE(first.IsExpression());
  EXPECT_EQ(first.GetName(), "x");
  EXPECT_TRUE(first.GetType().Is(kKindInt));
  // An argument holds either an expression or a value, and the accessor for the other one returns
  // null.
  EXPECT_EQ(first.GetValue(), nullptr);
  ASSERT_NE(first.GetExpression(), nullptr);

  CCommandValue command;
  expression.Evaluate(command, m_scope);
  EXPECT_EQ(command, Command("Move", {{"x", Int(10)}, {"to", String("a")}, {"x", Int(5)}}));
  // Evaluating again into the same value leaves only the second set of parameters.
  expression.Evaluate(command, m_scope);
  EXPECT_EQ(command, Command("Move", {{"x", Int(12)}, {"to", String("a")}, {"x", Int(6)}}));

  CCommandValue empty;
  CCommandExpression("Stop").Evaluate(empty, m_scope);
  EXPECT_EQ(empty, Command("Stop", {}));
}

TEST_F(CommandExpressionTest, CopiesOutliveTheirSource) {
  auto source = std::make_unique<CCommandExpression>("Go");
  source->AddParam("n", m_scope.Compile("$j + 1"));
  const CCommandExpression copy(*source);
  CCommandExpression assigned;
  assigned = *source;
  // Destroys the source before either copy is used, so a copy that merely pointed into the
  // source's expressions would fail here.
  source.reset();
  CCommandValue command;
  copy.Evaluate(command, m_scope);
  EXPECT_EQ(command, Command("Go", {{"n", Int(3)}}));
  assigned.Evaluate(command, m_scope);
  EXPECT_EQ(command, Command("Go", {{"n", Int(3)}}));
  // Clearing one copy must leave the other with its parameter, so the two copies do not share a
  // list either.
  assigned.ClearParams();
  EXPECT_EQ(assigned.GetCount(), 0);
  EXPECT_EQ(copy.GetCount(), 1);
}

TEST_F(CommandExpressionTest, FailuresWhileEvaluating) {
  CCommandExpression expression("Go");
  expression.AddParam("a", m_scope.Compile("1"));
  expression.AddParam("b", m_scope.Compile("1 / $zero"));
  CCommandValue command;
  // The target is filled parameter by parameter and is not rolled back when a later one throws.
  // Callers that catch the exception must not take the command as complete.
  EXPECT_THROW(expression.Evaluate(command, m_scope), CException_Operate);
  EXPECT_EQ(command, Command("Go", {{"a", Int(1)}})) << "the parameters evaluated so far stay";

  CCommandExpression nothing("Go");
  nothing.AddParam("a", m_scope.Compile("none()"));
  // An expression that yields no value cannot become a parameter. This is reported as an internal
  // error, unlike the division above, whose own exception passes through.
  ExpectInternalError([&] { nothing.Evaluate(command, m_scope); }, 20622, 1);
}

}  // namespace
}  // namespace kvq
