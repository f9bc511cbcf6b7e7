/*
 * Builds method bodies by hand, one instruction at a time, and checks how they run, take
 * arguments, and are copied and moved. The tests that run code share a CTableScope: functions
 * registered in its scriptFunctions can be called from the expressions it compiles, and its scopes
 * hold the frames that calls push and have to give back. The other tests run nothing and look at
 * argument types, stored entries and tables, comparing pointers to tell a clone from a moved or
 * replaced object.
 */
#include "script/compiler/script_method.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/error_detail.h"
#include "foundation/exception.h"
#include "platform/stack_room.h"
#include "script/compiler/declare_local_instruction.h"
#include "script/compiler/member_table.h"
#include "script/compiler/scope_instruction.h"
#include "script/compiler/script_class.h"
#include "script/values/command_value.h"
#include "tests/script/values/value_builders.h"
#include "tests/support/function_instructions.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/table_scope.h"

namespace kvq {
namespace {

using namespace test;

// The code expected of a method's internal errors; the number passed after it tells the failures
// apart, such as 3 for an unknown argument name and 4 for a wrong type.
constexpr int kMethodCode = 20501;

// The second argument can stay 0 because only frame operations built here are run; the push-scope
// ones are just stored and inspected.
std::unique_ptr<CInstruction> Scope(int32_t operation) { return std::make_unique<CScopeInstruction>(operation, 0); }

// Each test gets a fresh fixture, so m_object starts with no functions and no frames, and the
// frame counts below are absolute.
class FunctionRunTest : public testing::Test {
 protected:
  // Compiled as in a body whose only local is the variant parameter $v.
  CCompiledExpression Expression(const std::string& text) {
    CCompiledExpression compiled = m_object.CompileWithLocals(text, {{"v", TypeOf(kKindVariant)}});
    // EXPECT, not ASSERT, because ASSERT returns without a value and cannot be used in a function
    // that returns one; a failed compilation is therefore reported and still handed back.
    EXPECT_NE(compiled.GetRoot(), nullptr) << text << ": " << m_object.diagnosticText;
    return compiled;
  }

  std::unique_ptr<CScriptMethod> SumFunction(int count) { return BuildSumFunction(m_object, count); }

  CTableScope m_object;
};

TEST_F(FunctionRunTest, FunctionsCalledFromExpressionsReturnTheirValues) {
  const auto sum = SumFunction(3);
  // The table holds a plain pointer, so the method has to outlive the calls made through it.
  m_object.scriptFunctions["sum"] = sum.get();
  // The call itself has to give 15 for the sum to be 16.
  EXPECT_TRUE(m_object.Run("sum(1, 2) + 1").Equals(Int(16)));
  // The inner result becomes an argument of the outer call, so one call has to finish with its
  // frame before the other uses its own.
  EXPECT_TRUE(m_object.Run("sum(sum(1, 0), 0)").Equals(Int(9)));
  EXPECT_EQ(m_object.scopes.GetFrameCount(), 0) << "every call pops its frame";
  EXPECT_EQ(m_object.Compile("sum(1)").GetRoot(), nullptr) << "the argument count is tested when compiled";
  EXPECT_EQ(m_object.Compile("sum(1, \"x\")").GetRoot(), nullptr);
}

TEST_F(FunctionRunTest, ArgumentsAndResultsAreTested) {
  const auto sum = SumFunction(1);
  CVariant result;
  // Called directly, the method gets no check from the expression compiler, so it has to refuse a
  // missing argument and a float for an int by itself.
  EXPECT_THROW(sum->CallFunction(result, m_object, {Int(1)}), CException_Operate);
  EXPECT_THROW(sum->CallFunction(result, m_object, {Int(1), Float(2.0)}), CException_Operate);

  // An int function that reaches the end of its body without a return gives nothing.
  CScriptMethod noReturn;
  noReturn.SetResultType(CScriptType(kKindInt));
  noReturn.AppendInstruction(Scope(CScopeInstruction::kPushFrame));
  noReturn.AppendInstruction(Scope(CScopeInstruction::kPopFrame));
  EXPECT_THROW(noReturn.CallFunction(result, m_object, {}), CException_Operate);
  // The failed calls, too, must leave no frame behind.
  EXPECT_EQ(m_object.scopes.GetFrameCount(), 0);

  // A variant parameter takes the type of the value passed.
  CScriptMethod identity;
  identity.SetResultType(CScriptType(kKindVariant));
  identity.AddParameter("v", CVariable(CScriptType(kKindVariant)));
  identity.AppendInstruction(Scope(CScopeInstruction::kPushFrame));
  // The expression finds $v by name when it runs, so the parameter has to be called v as in
  // Expression.
  identity.AppendInstruction(std::make_unique<CReturnValueDouble>(Expression("$v")));
  identity.CallFunction(result, m_object, {String("x")});
  EXPECT_TRUE(result.Equals(String("x")));
  identity.CallFunction(result, m_object, {Int(4)});
  EXPECT_TRUE(result.Equals(Int(4)));
}

// A function that calls itself: deep recursion goes on as far as the stack can grow; where it can
// grow no more, the call is an internal error.
TEST_F(FunctionRunTest, RecursionGoesAsDeepAsTheStackCanGrow) {
  CScriptMethod down;
  down.SetResultType(CScriptType(kKindInt));
  down.AddParameter("n", CVariable(CScriptType(kKindInt)));
  // Registered with its result type and parameter already set, because the body compiled below
  // calls down and that call is checked at compile time.
  m_object.scriptFunctions["down"] = &down;
  down.AppendInstruction(Scope(CScopeInstruction::kPushFrame));
  down.AppendInstruction(std::make_unique<CReturnValueDouble>(
      m_object.CompileWithLocals("$n > 0 ? down($n - 1) + 1 : 0", {{"n", TypeOf(kKindInt)}})));
  // Each level adds 1 to the 0 of the last: down(2) is (0 + 1) + 1 = 2. The body has no pop-frame
  // entry, yet no frame may remain afterwards.
  EXPECT_TRUE(m_object.Run("down(20000)").Equals(Int(20000)));
  EXPECT_EQ(m_object.scopes.GetFrameCount(), 0);

  const size_t bound = SetStackPiecesBound(size_t{256} << 20);
  CRecordedMessageBoxes boxes;
  EXPECT_THROW(m_object.Run("down(100000000)"), CException_Internal);
  // Put back before the assertions, since a failing ASSERT leaves the test at once and later tests
  // would run with the lowered bound.
  SetStackPiecesBound(bound);
  // One box, although the exception passes through a great many nested calls on its way out.
  ASSERT_EQ(boxes.GetBoxes().size(), 1u);
  EXPECT_EQ(boxes.GetBoxes()[0].caption, "Pavane - Internal Error");
  EXPECT_NE(boxes.GetBoxes()[0].text.find("-20501-7"), std::string::npos);
}

TEST_F(FunctionRunTest, BindingCopiesNamedArgumentsOverTheDefaults) {
  CScriptMethod method;
  method.AddParameter("n", CVariable(CScriptType(kKindInt), Int(3)));
  method.AddParameter("s", CVariable(CScriptType(kKindString), String("x")));
  method.AddParameter("any", CVariable(CScriptType(kKindVariant)));
  CCommandValue command("Go");
  // Given in another order than the parameters were added, so the values have to be matched by
  // name: n goes from 3 to 5, s keeps its default, and the variant any takes a string.
  command.AddParam("any", String("text"));
  command.AddParam("n", 5);
  method.BindArguments(m_object, command);
  ASSERT_EQ(m_object.scopes.GetFrameCount(), 1);
  EXPECT_TRUE(m_object.scopes.FindVariable("n")->GetValue().Equals(Int(5)));
  EXPECT_TRUE(m_object.scopes.FindVariable("s")->GetValue().Equals(String("x")));
  EXPECT_TRUE(m_object.scopes.FindVariable("any")->GetValue().Equals(String("text")));
  // The body's own push-frame reuses the prepared frame.
  CScopeInstruction(CScopeInstruction::kPushFrame, 0).Execute(m_object);
  EXPECT_EQ(m_object.scopes.GetFrameCount(), 1);

  CCommandValue unknown("Go");
  unknown.AddParam("m", 1);
  ExpectInternalError([&] { method.BindArguments(m_object, unknown); }, kMethodCode, 3);
  CCommandValue wrongType("Go");
  wrongType.AddParam("s", 1);
  ExpectInternalError([&] { method.BindArguments(m_object, wrongType); }, kMethodCode, 4);
}

TEST(ScriptMethod, CheckArgumentsTestsCountAndTypes) {
  CScriptMethod method;
  method.SetResultType(CScriptType(kKindString));
  method.AddParameter("a", CVariable(CScriptType(kKindInt)));
  method.AddParameter("v", CVariable(CScriptType(kKindVariant)));
  CScriptType result;
  // The float is accepted because the second parameter is a variant; result receives the declared
  // result type.
  method.CheckArguments(result, {CScriptType(kKindInt), CScriptType(kKindFloat)});
  EXPECT_TRUE(result.Is(kKindString));
  EXPECT_THROW(method.CheckArguments(result, {CScriptType(kKindInt)}), CException_Operate);
  // The int would suit the variant, so it is the float given for the int parameter that fails.
  EXPECT_THROW(method.CheckArguments(result, {CScriptType(kKindFloat), CScriptType(kKindInt)}), CException_Operate);
}

TEST(ScriptMethod, CodeEntriesAreIndexedMovedAndCloned) {
  CScriptMethod method;
  method.AppendInstruction(Scope(CScopeInstruction::kPushFrame));
  method.AppendTargetInstruction("Menu/A", Scope(CScopeInstruction::kPopFrame));
  EXPECT_EQ(method.GetCodeSize(), 2);
  EXPECT_EQ(method.GetCodeEntry(1)->GetTarget(), "Menu/A");
  // Reading just past the end gives null, so a loop can stop on it, while a negative index is an
  // error. Writing past the end is an error too: SetCodeEntry replaces and does not append.
  EXPECT_EQ(method.GetCodeEntry(2), nullptr);
  ExpectInternalError([&] { method.GetCodeEntry(-1); }, kMethodCode, 1);
  ExpectInternalError([&] { method.SetCodeEntry(2, Scope(1)); }, kMethodCode, 2);

  method.SetCodeEntry(1, Scope(CScopeInstruction::kPushScope));
  // The new entry does not inherit the target Menu/A of the one it replaced.
  EXPECT_EQ(method.GetCodeEntry(1)->GetTarget(), "");

  const CScriptMethod copy(method);
  EXPECT_EQ(copy.GetCodeSize(), 2);
  EXPECT_NE(&copy.GetCodeEntry(0)->GetInstruction(), &method.GetCodeEntry(0)->GetInstruction());
  const auto clone = method.CloneCode();
  EXPECT_EQ(clone->GetCodeSize(), 2);

  CScriptMethod other;
  other.AppendInstruction(Scope(CScopeInstruction::kPopFrame));
  const CInstruction* moved = &method.GetCodeEntry(0)->GetInstruction();
  method.MoveCodeTo(other);
  EXPECT_EQ(method.GetCodeSize(), 0);
  ASSERT_EQ(other.GetCodeSize(), 3);
  // Moved entries go after those already there, so old entry 0 is now entry 1, and the same
  // pointer shows it was not cloned.
  EXPECT_EQ(&other.GetCodeEntry(1)->GetInstruction(), moved);
  other.RemoveLastCode();
  EXPECT_EQ(other.GetCodeSize(), 2);
}

// A statement's place goes to the entries it appended, not to those of an earlier or inner
// statement, and travels with the entries when the code is copied or moved.
TEST(ScriptMethod, SourcePlacesStayWithTheirEntries) {
  const auto inner = std::make_shared<CSourceLine>("sc/a.txt", 5);
  const auto outer = std::make_shared<CSourceLine>("sc/a.txt", 4);
  CScriptMethod method;
  method.AppendInstruction(Scope(CScopeInstruction::kPushFrame));
  method.AppendInstruction(Scope(CScopeInstruction::kPushScope));
  method.SetSourcePlace(1, inner);
  method.AppendInstruction(Scope(CScopeInstruction::kPopFrame));
  // Covers entries 1 and 2, but entry 1 already has a place and keeps it. An inner statement
  // therefore has to set its place before the outer one does; entry 0 lies before the start and
  // stays without one.
  method.SetSourcePlace(1, outer);
  EXPECT_EQ(method.GetCodeEntry(0)->GetSourcePlace(), nullptr);
  EXPECT_EQ(method.GetCodeEntry(1)->GetSourcePlace(), inner);
  EXPECT_EQ(method.GetCodeEntry(2)->GetSourcePlace(), outer);

  const CScriptMethod copy(method);
  EXPECT_EQ(copy.GetCodeEntry(1)->GetSourcePlace(), inner);
  CScriptMethod other;
  method.MoveCodeTo(other);
  EXPECT_EQ(other.GetCodeEntry(2)->GetSourcePlace(), outer);
  std::string file;
  int line = 0;
  ASSERT_TRUE(other.GetCodeEntry(2)->GetSourcePlace()->GetErrorPlace(file, line));
  EXPECT_EQ(file + ":" + std::to_string(line), "sc/a.txt:4");
}

TEST(MemberTable, AssignmentCopiesMethodsFunctionsAndDeclarations) {
  CMemberTable base;
  auto method = std::make_unique<CScriptMethod>();
  method->AppendInstruction(Scope(CScopeInstruction::kPushFrame));
  base.AddMethod("Go", std::move(method));
  base.AddFunction("f", std::make_unique<CScriptMethod>());
  base.GetDeclarations().SetVariable("x", CVariable(CScriptType(kKindInt), Int(4)));

  CMemberTable derived;
  derived.AddMethod("Old", std::make_unique<CScriptMethod>());
  derived = base;
  // Assignment replaces the whole table instead of merging into it.
  EXPECT_FALSE(derived.HasMethod("Old"));
  ASSERT_TRUE(derived.HasMethod("Go"));
  // Different pointers: each table owns its methods, so changing one leaves the other as it was.
  EXPECT_NE(derived.GetMethod("Go"), base.GetMethod("Go"));
  EXPECT_EQ(derived.GetCodeEntry("Go", 0)->GetInstruction().GetTypeId(), kTypeScope);
  ASSERT_NE(derived.FindFunction("f"), nullptr);
  EXPECT_NE(derived.FindFunction("f"), base.FindFunction("f"));
  EXPECT_TRUE(derived.GetDeclarations() == base.GetDeclarations());
  const CMemberTable& same = derived;
  // Self-assignment through a reference; clearing the target before copying would lose Go.
  derived = same;
  EXPECT_TRUE(derived.HasMethod("Go"));

  // A name added again replaces the one before.
  auto replacement = std::make_unique<CScriptMethod>();
  // Taken before the move, which leaves replacement empty.
  const CScriptMethod* replacementPointer = replacement.get();
  derived.AddMethod("Go", std::move(replacement));
  EXPECT_EQ(derived.GetMethod("Go"), replacementPointer);
  // The replacement has no code, so index 0 is already past its end.
  EXPECT_EQ(derived.GetCodeEntry("Go", 0), nullptr);
  // f was added as a function, and GetCodeEntry looks among the methods, so the name counts as
  // unknown.
  ExpectInternalError([&] { derived.GetCodeEntry("f", 0); }, 20495, 1);
}

// Loaders that register a class or struct again replace the one before.
TEST(ScriptClass, AddingANameAgainReplacesIt) {
  CScriptClass scriptClass;
  // The version of a class for which none has been set.
  EXPECT_EQ(scriptClass.GetVersion(), 100);
  scriptClass.AddClass("Menu", std::make_unique<CMemberTable>());
  auto table = std::make_unique<CMemberTable>();
  const CMemberTable* second = table.get();
  scriptClass.AddClass("Menu", std::move(table));
  EXPECT_EQ(scriptClass.FindClass("Menu"), second);
  EXPECT_EQ(scriptClass.FindClass("menu"), nullptr) << "names are case-sensitive";
  scriptClass.AddStruct("P", std::make_unique<CStructDefinition>());
  auto definition = std::make_unique<CStructDefinition>();
  const CStructDefinition* secondStruct = definition.get();
  scriptClass.AddStruct("P", std::move(definition));
  EXPECT_EQ(scriptClass.FindStruct("P"), secondStruct);
}

}  // namespace
}  // namespace kvq
