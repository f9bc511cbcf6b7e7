/*
 * Checks the storage behind script variables in three layers. A variable pairs a declared type
 * with a value, a table maps names to variables, and a scope stack holds frames of nested scopes
 * and searches the current frame from the innermost scope outwards. Copying a table gives
 * independent variables, while the stack hands out pointers into its own storage that must survive
 * later pushes. Changing the stack without the frame or scope it needs is expected to raise an
 * internal error.
 */
#include "script/values/variable_table.h"

#include <gtest/gtest.h>

#include "script/values/scope_stack.h"
#include "tests/support/internal_error_check.h"
#include "tests/script/values/value_builders.h"
#include "tests/support/script_types.h"

namespace kvq {
namespace {

using namespace test;

using test::kVariantFile;
using test::kVariantLineAssign;
using test::kIntType;
using test::kAnyType;
// Expected with a number from 1 to 6 that tells the misuse apart. Number 5 covers both PopScopes
// and PopFrame on a frame that has no scope left.
constexpr int kScopeFile = 20660;

// A variable declared as any type starts as the int 0, and void holds no value. A container starts
// empty but keeps its full declared type. Kind none cannot be declared and raises an error.
TEST(Variable, StartsWithTheDefaultOfItsDeclaredType) {
  EXPECT_EQ(CVariable(kAnyType).GetValue().ToText(), "0");
  EXPECT_EQ(CVariable(kAnyType).GetValue().GetKind(), kKindInt);
  EXPECT_EQ(CVariable(kIntType).GetValue().GetInt(), 0);
  EXPECT_EQ(CVariable(CScriptType(kKindVoid)).GetValue().GetKind(), kKindNone);
  const CScriptType mapType = TypeOf(kKindMap, {CScriptType(kKindString), kIntType});
  const CVariable map(mapType);
  EXPECT_TRUE(map.GetValue().GetType().Equals(mapType));
  EXPECT_EQ(map.GetValue().GetMap().GetCount(), 0);
  ExpectInternalError([] { CVariable variable{CScriptType(kKindNone)}; }, kVariantFile, kVariantLineAssign);
}

// A refused value is reported by the return value alone and leaves the old one in place.
TEST(Variable, SetValueKeepsToTheDeclaredType) {
  CVariable number(kIntType);
  EXPECT_FALSE(number.SetValue(Float(1.5)));
  EXPECT_EQ(number.GetValue().GetInt(), 0);
  EXPECT_TRUE(number.SetValue(Int(4)));
  EXPECT_EQ(number.GetValue().GetInt(), 4);

  CVariable any(kAnyType);
  EXPECT_TRUE(any.SetValue(Float(1.5)));
  EXPECT_EQ(any.GetValue().GetKind(), kKindFloat);

  CVariable vector(TypeOf(kKindVector, {kIntType}));
  EXPECT_FALSE(vector.SetValue(Vector({})));  // a vector of any is not a vector of int
  // One int item makes the builder produce a vector of int, which matches the declaration exactly.
  EXPECT_TRUE(vector.SetValue(Vector({Int(1)})));
}

// Unlike SetValue, Assign replaces the declared type as well, so an int variable can become a
// string. A default-constructed source is refused with the same error as declaring kind none.
TEST(Variable, AssignTakesTypeAndValue) {
  CVariable target(kIntType);
  target.Assign(CVariable(CScriptType(kKindString), String("s")));
  EXPECT_TRUE(target.GetType().Is(kKindString));
  EXPECT_EQ(target.GetValue().GetString(), "s");
  ExpectInternalError([&] { target.Assign(CVariable()); }, kVariantFile, kVariantLineAssign);
}

CVariableTable Table(std::initializer_list<std::pair<std::string, CVariable>> variables) {
  CVariableTable table;
  for (const auto& [name, variable] : variables) table.SetVariable(name, variable);
  return table;
}

TEST(VariableTable, EqualityAndDeclarations) {
  const CVariableTable base = Table({{"a", CVariable(kIntType, Int(1))}, {"b", CVariable(kAnyType, String("x"))}});
  const CVariableTable otherValue =
      Table({{"a", CVariable(kIntType, Int(2))}, {"b", CVariable(kAnyType, String("x"))}});
  const CVariableTable oneMore = Table({{"a", CVariable(kIntType, Int(1))},
                                        {"b", CVariable(kAnyType, String("x"))},
                                        {"c", CVariable(kIntType, Int(0))}});
  // Variable a holds the same Int(1) as in base and differs in its declared type alone, which is
  // enough to make the tables unequal.
  const CVariableTable otherType =
      Table({{"a", CVariable(kAnyType, Int(1))}, {"b", CVariable(kAnyType, String("x"))}});

  EXPECT_TRUE(base == CVariableTable(base));
  // Declarations match on names and declared types, so the different value of a does not matter
  // here, while the equality operators also look at values.
  EXPECT_TRUE(base.MatchesDeclarations(otherValue));
  EXPECT_TRUE(base != otherValue);
  EXPECT_FALSE(base.MatchesDeclarations(oneMore));
  EXPECT_TRUE(base != oneMore);
  EXPECT_FALSE(base.MatchesDeclarations(otherType));
  EXPECT_TRUE(base != otherType);
}

TEST(VariableTable, NamesAreOrderedByTheirBytesAndCopiesAreDeep) {
  CVariableTable table = Table({{"b", CVariable(kIntType)}, {"\x82\xA0", CVariable(kIntType)}, {"a", CVariable(kIntType)}});
  std::string order;
  for (const auto& entry : table.GetVariables()) order += entry.first;
  // The bytes must compare as unsigned: 0x82 then sorts after "b" (0x62), whereas as a signed char
  // it would be negative and come first.
  EXPECT_EQ(order, "ab\x82\xA0");

  CVariableTable copy;
  copy = table;
  copy.FindOrInsert("a").GetValue().SetInt(5);
  EXPECT_EQ(table.Find("a")->GetValue().GetInt(), 0);
  EXPECT_EQ(table.Find("zz"), nullptr);
  EXPECT_FALSE(table.HasVariable("zz"));
  // Find leaves the table alone on a miss, but FindOrInsert adds an entry of kind none, so using
  // it as a plain lookup changes the table.
  EXPECT_EQ(table.FindOrInsert("zz").GetType().GetKind(), kKindNone);
  EXPECT_TRUE(table.HasVariable("zz"));
  table.Clear();
  EXPECT_EQ(table.GetCount(), 0);
}

TEST(ScopeStack, FramesAndScopes) {
  CScopeStack stack;
  // A new frame comes with a base scope, so variables can be declared before any PushScope.
  stack.PushFrame();
  stack.DeclareVariable("a", CVariable(kIntType, Int(1)));
  stack.PushScope(0);
  stack.DeclareVariable("b", CVariable(kIntType, Int(2)));
  stack.PushScope(1);
  EXPECT_NE(stack.FindVariable("a"), nullptr);
  EXPECT_NE(stack.FindVariable("b"), nullptr);
  EXPECT_FALSE(stack.HasVariable("a"));  // only the innermost scope, which is empty
  EXPECT_EQ(stack.CountInnermostVariables(), 0);

  // Closes the scopes pushed with this number or a higher one, here both 1 and 0, and leaves the
  // base scope that holds a.
  stack.PopScopes(0);
  EXPECT_EQ(stack.FindVariable("b"), nullptr);
  ASSERT_NE(stack.FindVariable("a"), nullptr);
  EXPECT_EQ(stack.FindVariable("a")->GetValue().GetInt(), 1);
  EXPECT_TRUE(stack.HasVariable("a"));
  EXPECT_EQ(stack.CountInnermostVariables(), 1);

  stack.PushFrame();  // a called method does not see its caller's locals
  EXPECT_EQ(stack.FindVariable("a"), nullptr);
  stack.PopFrame();
  EXPECT_NE(stack.FindVariable("a"), nullptr);
}

TEST(ScopeStack, InnerDeclarationsShadowOuterOnes) {
  CScopeStack stack;
  stack.PushFrame();
  stack.DeclareVariable("x", CVariable(kIntType, Int(1)));
  // The pointer is kept across the pushes and pops below. It must still reach the outer x and be
  // what the lookup returns at the end.
  CVariable* outer = stack.FindVariable("x");
  stack.PushScope(0);
  stack.DeclareVariable("x", CVariable(kIntType, Int(2)));
  EXPECT_EQ(stack.FindVariable("x")->GetValue().GetInt(), 2);
  stack.PushScope(1);
  stack.PushScope(2);
  EXPECT_EQ(outer->GetValue().GetInt(), 1);  // still in place after further pushes
  // Scopes 2 and 1 close while scope 0 stays open, so its x with the value 2 still hides the outer
  // one.
  stack.PopScopes(1);
  EXPECT_EQ(stack.FindVariable("x")->GetValue().GetInt(), 2);
  stack.PopScopes(0);
  EXPECT_EQ(stack.FindVariable("x"), outer);
}

// Marking a frame makes the next PushFrame adopt it instead of adding another, so arguments
// declared beforehand are visible in the called frame. The mark works once: the frame count stays
// at 1 after the first push and becomes 2 after the second.
TEST(ScopeStack, APreparedFrameIsKeptByTheNextPush) {
  CScopeStack stack;
  stack.PushFrame();
  stack.MarkFramePrepared();
  stack.DeclareVariable("arg", CVariable(kIntType, Int(3)));
  stack.PushFrame();
  EXPECT_EQ(stack.GetFrameCount(), 1);
  EXPECT_EQ(stack.FindVariable("arg")->GetValue().GetInt(), 3);
  stack.PushFrame();  // the mark was cleared
  EXPECT_EQ(stack.GetFrameCount(), 2);

  stack.MarkFramePrepared();
  // A second mark before a push has used up the first is an error.
  ExpectInternalError([&] { stack.MarkFramePrepared(); }, kScopeFile, 6);
  stack.Clear();
  EXPECT_EQ(stack.GetFrameCount(), 0);
  stack.PushFrame();  // Clear also cleared the mark
  EXPECT_EQ(stack.GetFrameCount(), 1);
}

// On an empty stack lookups just find nothing, while calls that would change it raise an error.
TEST(ScopeStack, MisuseIsAnInternalError) {
  CScopeStack stack;
  EXPECT_EQ(stack.FindVariable("a"), nullptr);
  EXPECT_FALSE(stack.HasVariable("a"));
  EXPECT_EQ(stack.CountInnermostVariables(), 0);
  ExpectInternalError([&] { stack.PopFrame(); }, kScopeFile, 1);
  ExpectInternalError([&] { stack.PushScope(0); }, kScopeFile, 2);
  ExpectInternalError([&] { stack.PopScopes(0); }, kScopeFile, 3);
  ExpectInternalError([&] { stack.DeclareVariable("a", CVariable(kIntType)); }, kScopeFile, 4);

  stack.PushFrame();
  // The base scope lies below scope 0, so it takes -1 to close it; the frame itself remains.
  stack.PopScopes(-1);  // closes the base scope too
  EXPECT_EQ(stack.CountInnermostVariables(), 0);
  stack.DeclareVariable("a", CVariable(kIntType));  // a frame without scopes takes nothing
  EXPECT_EQ(stack.FindVariable("a"), nullptr);
  ExpectInternalError([&] { stack.PopScopes(0); }, kScopeFile, 5);  // the frame has no scope
  ExpectInternalError([&] { stack.PopFrame(); }, kScopeFile, 5);
}

}  // namespace
}  // namespace kvq
