/*
 * Checks the script methods of vectors, lists, sets and maps, mostly by running script text
 * against the fixture's variables and looking at the containers afterwards. Signatures are
 * verified when a text is compiled, and positions and keys when it is evaluated. Further tests
 * call the methods directly through the method target, to reach large element counts and names
 * that the containers do not know. Containers have value semantics throughout: elements are copied
 * on the way in and on the way out.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/exception.h"
#include "platform/physical_memory.h"
#include "script/values/function_call.h"
#include "script/values/script_containers.h"
#include "script/values/script_method_target.h"
#include "script/values/variant.h"
#include "tests/script/values/expression_fixture.h"
#include "tests/support/internal_error_check.h"

namespace kvq {
namespace {

using namespace test;

using ContainerMethodTest = ExpressionTest;

// The fixture's v starts as {1, 2, 3}. Growing fills the new places with the element type's zero
// value, and shrinking keeps the front, so after resize(1) the pushed 7 lands at index 1.
TEST_F(ContainerMethodTest, VectorMethods) {
  m_scope.Declare("e", TypeOf(kKindVector, {IntType()}), Vector({}));
  EXPECT_TRUE(Run("$e.size()").Equals(Int(0)));
  Run("$e.resize(3)");
  EXPECT_EQ(m_scope.ValueOf("e").ToText(), "vector{0, 0, 0}");
  EXPECT_TRUE(Run("$v.resize(1)").GetType().Is(kKindVoid));
  EXPECT_TRUE(m_scope.ValueOf("v").Equals(Vector({Int(1)})));
  Run("$v.push_back(7)");
  EXPECT_TRUE(Run("$v[1]").Equals(Int(7)));
  Run("$v.resize(0)");
  EXPECT_TRUE(Run("$v.size()").Equals(Int(0)));
  Run("$e.clear()");
  EXPECT_TRUE(Run("$e.size()").Equals(Int(0)));
}

// The three pushes leave 0, 1, 2, and removing both ends leaves the 1 that the comparison expects.
TEST_F(ContainerMethodTest, ListMethods) {
  Run("$l.push_back(1)");
  Run("$l.push_front(0)");
  Run("$l.push_back(2)");
  EXPECT_TRUE(Run("$l.size()").Equals(Int(3)));
  EXPECT_TRUE(Run("$l.at(1)").Equals(Int(1)));
  EXPECT_TRUE(Run("$l.front()").Equals(Int(0)));
  EXPECT_TRUE(Run("$l.back()").Equals(Int(2)));
  Run("$l.pop_front()");
  Run("$l.pop_back()");
  EXPECT_TRUE(m_scope.ValueOf("l").Equals(List(IntType(), {Int(1)})));
  // Erasing at a position that does not exist does nothing, whether it lies past the end or is
  // negative. Reading such a position with at is an error instead.
  Run("$l.erace(5)");
  Run("$l.erace(-1)");
  EXPECT_TRUE(Run("$l.size()").Equals(Int(1)));
  Run("$l.erace(0)");
  Run("$l.pop_front()");  // nothing on an empty list
  Run("$l.pop_back()");
  EXPECT_TRUE(Run("$l.size()").Equals(Int(0)));
  Run("$l.push_back(4)");
  Run("$l.clear()");
  EXPECT_TRUE(Run("$l.size()").Equals(Int(0)));
}

// Elements are kept in ascending order without duplicates, so inserting 3, 1, 2, 1 gives three
// elements, and at counts through them in sorted order.
TEST_F(ContainerMethodTest, SetMethods) {
  for (const char* text : {"$set.insert(3)", "$set.insert(1)", "$set.insert(2)", "$set.insert(1)"}) Run(text);
  EXPECT_TRUE(Run("$set.size()").Equals(Int(3)));
  EXPECT_TRUE(Run("$set.at(0)").Equals(Int(1)));
  EXPECT_TRUE(Run("$set.at(1)").Equals(Int(2)));
  EXPECT_TRUE(Run("$set.at(2)").Equals(Int(3)));
  EXPECT_TRUE(Run("$set.IsExist(2)").Equals(Bool(true)));
  // Position 1 holds the value 2, so 2 disappears while 1 and 3 remain.
  Run("$set.erace(1)");  // a position, not a value
  EXPECT_TRUE(Run("$set.IsExist(2)").Equals(Bool(false)));
  Run("$set.erace(7)");
  EXPECT_TRUE(Run("$set.size()").Equals(Int(2)));
  // A set of any orders by kind first.
  m_scope.Declare("mixed", TypeOf(kKindSet, {CScriptType(kKindVariant)}), Set(CScriptType(kKindVariant), {}));
  // The string goes in first but ends up at position 1, because the int's kind sorts before the
  // string's.
  Run("$mixed.insert(\"a\")");
  Run("$mixed.insert(5)");
  EXPECT_TRUE(Run("$mixed.at(0)").Equals(Int(5)));
  EXPECT_TRUE(Run("$mixed.at(1)").Equals(String("a")));
  Run("$set.clear()");
  EXPECT_TRUE(Run("$set.size()").Equals(Int(0)));
}

TEST_F(ContainerMethodTest, MapMethods) {
  Run("$m.insert(\"one\", 10)");
  Run("$m.insert(\"three\", 3)");
  Run("$m.insert(\"two\", 2)");
  EXPECT_TRUE(Run("$m.size()").Equals(Int(3)));
  EXPECT_TRUE(Run("$m.at(\"one\")").Equals(Int(10)));
  EXPECT_TRUE(Run("$m.key(0)").Equals(String("one")));
  // Both key and value take a position in key order, whereas at takes a key.
  EXPECT_TRUE(Run("$m.value(2)").Equals(Int(2)));  // keys ascend: one, three, two
  EXPECT_TRUE(Run("$m.IsExist(\"two\")").Equals(Bool(true)));
  // For a map erace takes a key, unlike the list and the set, where it takes a position. A key
  // that is not present is ignored.
  Run("$m.erace(\"two\")");
  Run("$m.erace(\"none\")");
  EXPECT_TRUE(Run("$m.IsExist(\"two\")").Equals(Bool(false)));
  EXPECT_TRUE(Run("$m.size()").Equals(Int(2)));
  Run("$m.clear()");
  EXPECT_TRUE(Run("$m.size()").Equals(Int(0)));
}

// Checks signatures at compile time. The element type decides what may be inserted, and an int is
// not accepted for a float or the other way round. On a map with string keys, at and erace need a
// string, while key and value need an int.
TEST_F(ContainerMethodTest, MethodTypes) {
  m_scope.Declare("vany", TypeOf(kKindVector, {CScriptType(kKindVariant)}), Vector({}));
  const struct {
    const char* text;
    CScriptType type;
  } accepted[] = {
      {"$v.push_back(1)", CScriptType(kKindVoid)},
      {"$vany.push_back(1.5)", CScriptType(kKindVoid)},  // an element type of any takes every type
      {"$vany.push_back($v)", CScriptType(kKindVoid)},
      {"$l.at(0)", IntType()},
      {"$set.IsExist(1)", CScriptType(kKindBool)},
      {"$m.key(0)", StringType()},
      {"$m.value(0)", IntType()},
      {"$vv[0].size()", IntType()},
  };
  for (const auto& c : accepted) {
    const CCompiledExpression compiled = m_scope.Compile(c.text);
    ASSERT_NE(compiled.GetRoot(), nullptr) << c.text;
    EXPECT_TRUE(compiled.GetType().Equals(c.type)) << c.text;
  }
  for (const char* text : {"$v.push_back(1.0)", "$v.push_back()", "$v.push_back(1, 2)", "$v.resize(1.0)",
                           "$l.at(\"a\")", "$l.front(1)", "$set.insert(red)", "$set.erace(\"a\")", "$m.at(1)",
                           "$m.insert(\"a\")", "$m.erace(0)", "$m.key(\"a\")", "$vv.push_back({1.5})"}) {
    EXPECT_FALSE(Compiles(text)) << text;
  }
  // An unknown method gives the kind none and does not throw, so the caller has to check for it.
  EXPECT_TRUE(CScriptList::GetMethodSignature("nosuch", {}, TypeOf(kKindList, {IntType()})).Is(kKindNone));
  EXPECT_THROW(CScriptList::GetMethodSignature("at", {IntType()}, CScriptType(kKindList)), CException_Operate)
      << "a container type without its element type";
}

TEST_F(ContainerMethodTest, PositionsWithoutAnElementAndMissingKeys) {
  // The fixture's list, set and map are empty here, so even position 0 has no element.
  for (const char* text : {"$l.at(0)", "$l.front()", "$l.back()", "$set.at(-1)", "$set.at(0)", "$m.key(1)",
                           "$m.value(-1)", "$v.resize(-1)"}) {
    ExpectEvaluationThrows<CException_Operate>(text);
  }
  // A size the machine's memory could never hold is refused rather than tried.
  if (GetPhysicalMemoryBytes() / sizeof(CVariant) < size_t{INT32_MAX}) {
    ExpectEvaluationThrows<CException_Operate>("$v.resize(2147483647)");
  }
  // The refused sizes must leave the vector as it was, with its three elements.
  EXPECT_TRUE(m_scope.ValueOf("v").Equals(Vector({Int(1), Int(2), Int(3)})));
  // A missing key is an internal error with a box, unlike the bad positions above. The text is
  // compiled beforehand so that only the evaluation is checked.
  const CCompiledExpression missing = m_scope.Compile("$m.at(\"none\")");
  ExpectInternalError([&] { m_scope.Evaluate(missing); }, 20668, 1);
}

// Sizes are bounded by memory only: a vector of a million ints and more is no danger.
TEST_F(ContainerMethodTest, ResizeTakesWhatMemoryHolds) {
  Run("$v.resize(1100000)");
  EXPECT_TRUE(Run("$v.size()").Equals(Int(1100000)));
  // The first element keeps its 1 and the last new one is 0, so the sum shows both that old
  // elements survive and that new ones are zeroed.
  EXPECT_TRUE(Run("$v[0] + $v[1099999]").Equals(Int(1)));
}

TEST_F(ContainerMethodTest, ElementsGoInAndComeOutAsCopies) {
  m_scope.Declare("lv", TypeOf(kKindList, {TypeOf(kKindVector, {IntType()})}),
                  List(TypeOf(kKindVector, {IntType()}), {}));
  Run("$lv.push_back($v)");
  // Changes the original after it was inserted. A list that shared its elements with the variable
  // would now show four of them.
  Run("$v.push_back(4)");
  CVariant front = Run("$lv.front()");
  EXPECT_TRUE(front.Equals(Vector({Int(1), Int(2), Int(3)}))) << "the list kept its own copy";
  // The same check in the other direction: changing an element that was read out must not reach
  // the list.
  front.GetVector().Append(Int(9));
  EXPECT_TRUE(Run("$lv.front()").Equals(Vector({Int(1), Int(2), Int(3)})));
  // A copied container is equal to its source and independent of it.
  CVariant copy = m_scope.ValueOf("lv");
  EXPECT_TRUE(copy.Equals(m_scope.ValueOf("lv")));
  copy.GetList().Append(Vector({}));
  EXPECT_FALSE(copy.Equals(m_scope.ValueOf("lv")));
}

// A container holds as many containers as memory allows, and taking one more in does not look at
// the ones it holds: 200,000 go into a vector one by one through its script method, and more
// than 65,536 into a map.
TEST(ContainerMethodCalls, ContainersTakeInHundredsOfThousandsOfContainers) {
  const CScriptType vectorOfInt = TypeOf(kKindVector, {CScriptType(kKindInt)});
  // The map's count lies just above 65536, so a size or position limited to 16 bits would show up.
  // The time matters as well: if each insertion walked through the elements already held, the work
  // would grow with the square of the count.
  const struct {
    CVariant container;
    const char* method;
    bool keyed;  // the method takes the step's int as the key
    int count;
  } cases[] = {
      {Vector({}), "push_back", false, 200000},
      {Map(CScriptType(kKindInt), vectorOfInt, {}), "insert", true, 66000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.container.ToText() + "." + c.method);
    // The table is const, so the method calls work on a copy.
    CVariant container = c.container;
    CFunctionCall call{c.method, {}};
    // The key must come before the value in the arguments. The 0 is a placeholder that the loop
    // overwrites.
    if (c.keyed) call.arguments.push_back(Int(0));
    call.arguments.push_back(Vector({Int(0)}));
    CVariant result;
    for (int i = 0; i < c.count; ++i) {
      // A new key for every step makes the map grow; with a repeated key the final size would fall
      // short of the count.
      if (c.keyed) call.arguments.front().SetInt(i);
      container.GetMethodTarget()->CallMethod(result, call);
    }
    // Reuses the call object, so the arguments of the insertions have to be removed: size takes
    // none.
    call.name = "size";
    call.arguments.clear();
    container.GetMethodTarget()->CallMethod(result, call);
    EXPECT_TRUE(result.Equals(Int(c.count)));
  }
}

TEST(ContainerMethodCalls, UnknownMethodsLeaveTheResultEmpty) {
  CVariant vector = Vector({Int(1)});
  // Starts with a value so that the test can tell a cleared result from one that was never
  // touched.
  CVariant result = Int(3);
  vector.GetMethodTarget()->CallMethod(result, CFunctionCall{"nosuch", {}});
  EXPECT_TRUE(result.GetType().Is(kKindNone));
  vector.GetMethodTarget()->CallMethod(result, CFunctionCall{"size", {}});
  EXPECT_TRUE(result.Equals(Int(1)));
  for (CVariant value : {List(CScriptType(kKindInt), {}), Set(CScriptType(kKindInt), {}),
                         Map(CScriptType(kKindInt), CScriptType(kKindInt), {})}) {
    ASSERT_NE(value.GetMethodTarget(), nullptr);
    value.GetMethodTarget()->CallMethod(result, CFunctionCall{"size", {}});
    EXPECT_TRUE(result.Equals(Int(0)));
  }
}

// The first differing element decides, and if there is none the shorter container comes first: {1,
// 2} precedes both {1, 2, 0} and {1, 3}.
TEST(ContainerOrder, LexicographicOverTheElements) {
  const CVariant shorter = Vector({Int(1), Int(2)});
  EXPECT_TRUE(VariantOrderLess(shorter, Vector({Int(1), Int(2), Int(0)})));
  EXPECT_TRUE(VariantOrderLess(shorter, Vector({Int(1), Int(3)})));
  EXPECT_FALSE(VariantOrderLess(shorter, shorter));
  EXPECT_TRUE(VariantOrderLessOrEqual(shorter, shorter));
  EXPECT_TRUE(List(CScriptType(kKindInt), {Int(1), Int(2)}).Equals(List(CScriptType(kKindInt), {Int(1), Int(2)})));
}

}  // namespace
}  // namespace kvq
