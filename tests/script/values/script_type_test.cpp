/*
 * Checks three comparisons of script types that differ in strictness. Is asks for a kind without
 * element types, Equals compares kind and elements through all nesting levels tested, and
 * IsAssignableType has a direction, from a value's type to a declared one. Equal types are
 * therefore not always assignable, nor assignable ones equal.
 */
#include "script/values/script_type.h"
#include "tests/support/script_types.h"

#include <gtest/gtest.h>

namespace kvq {
namespace {

// Elements are added in list order, which for a map means the key type first and the mapped type
// second.
CScriptType Container(int32_t kind, std::initializer_list<CScriptType> elements) {
  CScriptType type(kind);
  for (const CScriptType& element : elements) type.AddElementType(element);
  return type;
}

using test::StructType;

const CScriptType kInt(kKindInt);
const CScriptType kAny(kKindVariant);

TEST(ScriptType, IsMeansTheBareKind) {
  EXPECT_TRUE(kInt.Is(kKindInt));
  EXPECT_TRUE(kInt.IsNot(kKindFloat));
  const CScriptType vector = Container(kKindVector, {kInt});
  EXPECT_FALSE(vector.Is(kKindVector));
  EXPECT_TRUE(CScriptType(kKindVector).Is(kKindVector));
}

// Struct names and the lvalue mark play no part in equality, so structs A and B compare equal here
// although Assignability below tells struct names apart. Element order does count: map<string,
// int> differs from map<int, string>.
TEST(ScriptType, EqualityLooksAtKindAndElementsOnly) {
  CScriptType marked = kInt;
  marked.SetLValue(true);
  EXPECT_TRUE(marked.Equals(kInt));
  EXPECT_TRUE(marked.IsLValue());  // copies keep the mark

  EXPECT_TRUE(StructType("A").Equals(StructType("B")));
  EXPECT_TRUE(Container(kKindMap, {CScriptType(kKindString), kInt})
                  .Equals(Container(kKindMap, {CScriptType(kKindString), kInt})));
  EXPECT_TRUE(Container(kKindMap, {CScriptType(kKindString), kInt}) !=
              Container(kKindMap, {kInt, CScriptType(kKindString)}));
  EXPECT_TRUE(CScriptType(kKindVector) != Container(kKindVector, {kInt}));
  EXPECT_TRUE(Container(kKindVector, {Container(kKindList, {kInt})}) !=
              Container(kKindVector, {Container(kKindList, {kAny})}));
}

// A variant element takes any element type of the same container kind, also one level down, but
// never the reverse: a vector of ints may not receive a vector of variants, whose items could be
// something else. Int and float do not convert either way, and void is refused even by a variant.
TEST(ScriptType, Assignability) {
  const CScriptType vectorInt = Container(kKindVector, {kInt});
  const CScriptType vectorAny = Container(kKindVector, {kAny});
  const CScriptType mapStringInt = Container(kKindMap, {CScriptType(kKindString), kInt});
  const CScriptType mapAnyAny = Container(kKindMap, {kAny, kAny});
  const struct {
    CScriptType declared;
    CScriptType value;
    bool assignable;
  } cases[] = {
      {vectorAny, vectorInt, true},
      {vectorInt, vectorAny, false},
      {vectorInt, Container(kKindList, {kInt}), false},
      {Container(kKindVector, {vectorAny}), Container(kKindVector, {vectorInt}), true},
      {mapAnyAny, mapStringInt, true},
      {mapStringInt, mapAnyAny, false},
      {kAny, kInt, true},
      {kAny, vectorInt, true},
      {kAny, CScriptType(kKindVoid), false},
      {StructType("Point"), StructType("Point"), true},
      {StructType("Point"), StructType("Size"), false},
      {StructType("Point"), kInt, false},
      {kInt, kInt, true},
      {kInt, CScriptType(kKindFloat), false},
      {CScriptType(kKindFloat), kInt, false},
      {CScriptType(kKindVector), vectorInt, false},  // a declared container without its element type
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsAssignableType(c.declared, c.value), c.assignable)
        << c.declared.GetKind() << " <- " << c.value.GetKind();
  }
}

}  // namespace
}  // namespace kvq
