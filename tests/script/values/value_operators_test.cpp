/*
 * Checks the script operators at two levels. The ResultTypeOf rules work on types alone and say
 * what an expression would yield or throw CException_Variant; the Operator functions work on
 * values and must refuse the same kinds of mixture at run time. Most tests are tables whose rows
 * name the operands and either a result or a refusal. Operators that change a variable take its
 * declared type as a separate argument, so the tests can also make declaration and content
 * disagree.
 */
#include "script/values/value_operators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

#include "foundation/exception.h"
#include "tests/script/values/value_builders.h"
#include "tests/support/script_types.h"

namespace kvq {
namespace {

using namespace test;

// The ends of the int range, used to pin that int arithmetic wraps around instead of failing.
constexpr int32_t kMinInt = std::numeric_limits<int32_t>::min();
constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();
using test::kBoolType;
using test::kIntType;
using test::kFloatType;
using test::kPercentType;
using test::kColorType;
using test::kStringType;
using test::kCommandType;
using test::kAnyType;
using test::kVoidType;

using test::StructType;

using BinaryRule = std::function<CScriptType(const CScriptType&, const CScriptType&)>;

// For each rule: the kinds it accepts (with both operands of that type), and the result kind.
TEST(OperatorTypes, TwoOperandRules) {
  // One type of each sort, including the typeless CScriptType() and containers with elements, so
  // that a rule is tried on what it must refuse as well as on what it accepts.
  const std::vector<CScriptType> all = {CScriptType(), kBoolType,  kIntType,  kFloatType,
                                        kPercentType,  kColorType, kStringType, kCommandType,
                                        TypeOf(kKindVector, {kIntType}), TypeOf(kKindMap, {kIntType, kIntType}),
                                        kAnyType,      kVoidType,  StructType("P")};
  const struct {
    const char* name;
    BinaryRule rule;
    std::vector<int32_t> accepted;
    bool resultIsBool;
  } rules[] = {
      {"+", ResultTypeOfAdd, {kKindInt, kKindFloat, kKindPercent, kKindString}, false},
      {"- * /", ResultTypeOfArithmetic, {kKindInt, kKindFloat, kKindPercent}, false},
      {"*=", ResultTypeOfMultiplyAssign, {kKindInt, kKindFloat, kKindPercent}, false},
      {"==", ResultTypeOfEquality,
       {kKindBool, kKindInt, kKindFloat, kKindPercent, kKindColor, kKindString, kKindCommand}, true},
      {"<", ResultTypeOfOrdering, {kKindInt, kKindFloat, kKindPercent}, true},
      {"&&", ResultTypeOfLogical, {kKindBool}, false},
  };
  for (const auto& r : rules) {
    SCOPED_TRACE(r.name);
    for (const CScriptType& type : all) {
      // A type with element types is not counted as accepted, whatever its kind.
      const bool accepted = std::find(r.accepted.begin(), r.accepted.end(), type.GetKind()) != r.accepted.end() &&
                            type.GetElementCount() == 0;
      if (!accepted) {
        EXPECT_THROW(r.rule(type, type), CException_Variant) << type.GetKind();
        continue;
      }
      // Only the left operand gets the lvalue mark. A marked result therefore shows that the type
      // was copied from the left side, and an unmarked bool shows that comparisons build a fresh
      // type.
      CScriptType left = type;
      left.SetLValue(true);
      const CScriptType result = r.rule(left, type);
      if (r.resultIsBool) {
        EXPECT_TRUE(result.Is(kKindBool));
        EXPECT_FALSE(result.IsLValue());
      } else {
        EXPECT_TRUE(result.Equals(type));
        EXPECT_TRUE(result.IsLValue());  // a copy of the left operand's type, mark included
      }
      // Unequal types are refused whatever the kinds.
      const CScriptType& other = type.GetKind() == kKindInt ? kFloatType : kIntType;
      EXPECT_THROW(r.rule(type, other), CException_Variant) << type.GetKind();
    }
  }
}

// Not takes bool alone, with no truth value for numbers. A sign takes int, float and percent and
// keeps the operand's type.
TEST(OperatorTypes, OneOperandRules) {
  for (const CScriptType& type : {kBoolType, kIntType, kFloatType, kPercentType, kColorType, kStringType, kAnyType}) {
    const bool isBool = type.GetKind() == kKindBool;
    const bool isNumber = type.GetKind() == kKindInt || type.GetKind() == kKindFloat || type.GetKind() == kKindPercent;
    if (isBool) {
      EXPECT_TRUE(ResultTypeOfNot(type).Is(kKindBool));
    } else {
      EXPECT_THROW(ResultTypeOfNot(type), CException_Variant);
    }
    if (isNumber) {
      EXPECT_TRUE(ResultTypeOfSign(type).Equals(type));
    } else {
      EXPECT_THROW(ResultTypeOfSign(type), CException_Variant);
    }
  }
}

// The target's declared type decides. A variant takes a struct, but a struct target is refused
// here even for its own class, although IsAssignableType allows that pair. A variant element type
// widens only within the same container kind, and a map's key type must still match: int keys do
// not take string keys.
TEST(OperatorTypes, AssignRule) {
  const CScriptType vectorInt = TypeOf(kKindVector, {kIntType});
  const CScriptType vectorAny = TypeOf(kKindVector, {kAnyType});
  const struct {
    CScriptType declared;
    CScriptType source;
    bool accepted;
  } cases[] = {
      {kAnyType, kIntType, true},
      {kAnyType, vectorInt, true},
      {kAnyType, StructType("P"), true},
      {kAnyType, kVoidType, false},
      {kIntType, kIntType, true},
      {kIntType, kFloatType, false},
      {kCommandType, kCommandType, true},
      {vectorAny, vectorInt, true},
      {vectorInt, vectorInt, true},
      {vectorInt, vectorAny, false},
      {TypeOf(kKindList, {kAnyType}), vectorInt, false},
      {TypeOf(kKindMap, {kStringType, kAnyType}), TypeOf(kKindMap, {kStringType, kIntType}), true},
      {TypeOf(kKindMap, {kIntType, kAnyType}), TypeOf(kKindMap, {kStringType, kIntType}), false},
      {StructType("P"), StructType("P"), false},  // struct targets are not assigned through this rule
      {kVoidType, kVoidType, false},
      {CScriptType(), CScriptType(), false},
  };
  for (const auto& c : cases) {
    if (c.accepted) {
      // The result is the declared type, not the source's: assigning a vector of ints to a vector
      // of variants yields a vector of variants.
      EXPECT_TRUE(ResultTypeOfAssign(c.declared, c.source).Equals(c.declared));
    } else {
      EXPECT_THROW(ResultTypeOfAssign(c.declared, c.source), CException_Variant)
          << c.declared.GetKind() << " = " << c.source.GetKind();
    }
  }
}

using Binary = std::function<CVariant(const CVariant&, const CVariant&)>;

// Int results keep the low 32 bits: 65536 * 65536 is 2^32 and becomes 0, and max * 2 is 2^32 - 2
// and becomes -2. Division drops the fraction towards zero, so -7 / 2 is -3, and min / -1 wraps
// back to min. A zero divisor throws for int, float and percent alike, negative zero included, so
// no infinity comes out of a division.
TEST(OperatorValues, TwoOperandResults) {
  // Percent values multiply and divide as fractions but are written in percent: 50% * 50% is 0.5 *
  // 0.5 = 25%, and 50% / 25% is 200%. Adding and subtracting work on the plain numbers, and the
  // result may go below zero. Floats are equal when they match in single precision: neighbours
  // near 1e9 lie 64 apart, so adding 1 is lost, while 1.0 and 1.001 stay distinct. Strings can be
  // added and tested for equality but not ordered, and commands compare with their parameters.
  const struct {
    const char* what;
    Binary op;
    CVariant a;
    CVariant b;
    std::optional<CVariant> expected;  // none: throws
  } cases[] = {
      {"1+2", OperatorAdd, Int(1), Int(2), Int(3)},
      {"max+1", OperatorAdd, Int(kMaxInt), Int(1), Int(kMinInt)},
      {"min-1", OperatorSubtract, Int(kMinInt), Int(1), Int(kMaxInt)},
      {"big*big", OperatorMultiply, Int(65536), Int(65536), Int(0)},
      {"max*2", OperatorMultiply, Int(kMaxInt), Int(2), Int(-2)},
      {"7/2", OperatorDivide, Int(7), Int(2), Int(3)},
      {"-7/2", OperatorDivide, Int(-7), Int(2), Int(-3)},
      {"min/-1", OperatorDivide, Int(kMinInt), Int(-1), Int(kMinInt)},
      {"1/0", OperatorDivide, Int(1), Int(0), std::nullopt},
      {"7.0/2.0", OperatorDivide, Float(7), Float(2), Float(3.5)},
      {"1.0/0.0", OperatorDivide, Float(1), Float(0), std::nullopt},
      {"1.0/-0.0", OperatorDivide, Float(1), Float(-0.0), std::nullopt},
      {"1.5+1", OperatorAdd, Float(1.5), Float(1), Float(2.5)},
      {"1+2.0", OperatorAdd, Int(1), Float(2), std::nullopt},
      {"50%*50%", OperatorMultiply, Percent(50), Percent(50), Percent(25)},
      {"50%/25%", OperatorDivide, Percent(50), Percent(25), Percent(200)},
      {"50%/0%", OperatorDivide, Percent(50), Percent(0), std::nullopt},
      {"50%+25%", OperatorAdd, Percent(50), Percent(25), Percent(75)},
      {"50%-75%", OperatorSubtract, Percent(50), Percent(75), Percent(-25)},
      {"ab+cd", OperatorAdd, String("ab"), String("cd"), String("abcd")},
      {"ab-cd", OperatorSubtract, String("ab"), String("cd"), std::nullopt},
      {"true+true", OperatorAdd, Bool(true), Bool(true), std::nullopt},
      {"color+color", OperatorAdd, Color(1), Color(2), std::nullopt},
      {"v+v", OperatorAdd, Vector({Int(1)}), Vector({Int(1)}), std::nullopt},
      {"0.1+0.2==0.3", OperatorEqual, Float(0.1 + 0.2), Float(0.3), Bool(true)},
      {"1e9==1e9+1 (single precision)", OperatorEqual, Float(1e9), Float(1e9 + 1), Bool(true)},
      {"1.0==1.001", OperatorEqual, Float(1.0), Float(1.001), Bool(false)},
      {"NaN==NaN", OperatorEqual, Float(std::nan("")), Float(std::nan("")), Bool(false)},
      {"5%!=5%", OperatorNotEqual, Percent(5), Percent(5), Bool(false)},
      {"1==1", OperatorEqual, Int(1), Int(1), Bool(true)},
      {"1!=2", OperatorNotEqual, Int(1), Int(2), Bool(true)},
      {"true==false", OperatorEqual, Bool(true), Bool(false), Bool(false)},
      {"color==color", OperatorEqual, Color(0xFF000000u), Color(0xFF000000u), Bool(true)},
      {"ab==ab", OperatorEqual, String("ab"), String("ab"), Bool(true)},
      {"ab!=abc", OperatorNotEqual, String("ab"), String("abc"), Bool(true)},
      {"cmd==cmd", OperatorEqual, CommandVariant("M", {{"a", Int(1)}}), CommandVariant("M", {{"a", Int(1)}}),
       Bool(true)},
      {"cmd!=cmd", OperatorNotEqual, CommandVariant("M", {{"a", Int(1)}}), CommandVariant("M", {{"a", Int(2)}}),
       Bool(true)},
      {"v==v", OperatorEqual, Vector({Int(1)}), Vector({Int(1)}), std::nullopt},
      {"1==1.0", OperatorEqual, Int(1), Float(1), std::nullopt},
      {"void==void", OperatorEqual, MakeVoidVariant(), MakeVoidVariant(), std::nullopt},
      {"-1<1", OperatorLess, Int(-1), Int(1), Bool(true)},
      {"2<=2", OperatorLessEqual, Int(2), Int(2), Bool(true)},
      {"2.5>2.0", OperatorGreater, Float(2.5), Float(2), Bool(true)},
      {"5%>=6%", OperatorGreaterEqual, Percent(5), Percent(6), Bool(false)},
      {"a<b", OperatorLess, String("a"), String("b"), std::nullopt},
      {"true<false", OperatorLess, Bool(true), Bool(false), std::nullopt},
      {"true&&false", OperatorAnd, Bool(true), Bool(false), Bool(false)},
      {"true||false", OperatorOr, Bool(true), Bool(false), Bool(true)},
      {"1&&1", OperatorAnd, Int(1), Int(1), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.expected) {
      EXPECT_THROW(c.op(c.a, c.b), CException_Variant);
      continue;
    }
    const CVariant result = c.op(c.a, c.b);
    // The type is compared as well as the value, so a result of the right number but the wrong
    // kind fails.
    EXPECT_TRUE(result.GetType().Equals(c.expected->GetType())) << result.GetKind();
    EXPECT_TRUE(result.Equals(*c.expected)) << result.ToText();
  }
}

// Negating the smallest int has no positive counterpart in 32 bits, since 2147483648 is one more
// than the maximum, so the result wraps to the same value. Not refuses Int(0) instead of reading
// it as false.
TEST(OperatorValues, OneOperandResults) {
  EXPECT_TRUE(OperatorNot(Bool(true)).Equals(Bool(false)));
  EXPECT_THROW(OperatorNot(Int(0)), CException_Variant);
  EXPECT_TRUE(OperatorPlus(Percent(5)).Equals(Percent(5)));
  EXPECT_THROW(OperatorPlus(String("a")), CException_Variant);
  EXPECT_TRUE(OperatorMinus(Int(5)).Equals(Int(-5)));
  EXPECT_TRUE(OperatorMinus(Int(kMinInt)).Equals(Int(kMinInt)));
  EXPECT_TRUE(OperatorMinus(Float(2.5)).Equals(Float(-2.5)));
  EXPECT_TRUE(OperatorMinus(Percent(7)).Equals(Percent(-7)));
  EXPECT_THROW(OperatorMinus(Bool(true)), CException_Variant);
}

// The postfix forms return the value from before the step and the prefix forms the value after it;
// both leave the stepped value in the variable.
TEST(OperatorValues, IncrementsChangeTheVariableInPlace) {
  CVariant x = Int(5);
  EXPECT_EQ(OperatorPostIncrement(kIntType, x).GetInt(), 5);
  EXPECT_EQ(x.GetInt(), 6);
  EXPECT_EQ(OperatorPreIncrement(kIntType, x).GetInt(), 7);
  EXPECT_EQ(x.GetInt(), 7);
  // The postfix step returns 7 but leaves 6, which the next line confirms: the prefix step from 6
  // returns 5.
  EXPECT_EQ(OperatorPostDecrement(kIntType, x).GetInt(), 7);
  EXPECT_EQ(OperatorPreDecrement(kIntType, x).GetInt(), 5);

  // Stepping past the maximum wraps to the minimum, and stepping back wraps to the maximum again.
  CVariant top = Int(kMaxInt);
  EXPECT_EQ(OperatorPreIncrement(kIntType, top).GetInt(), kMinInt);
  EXPECT_EQ(OperatorPreDecrement(kIntType, top).GetInt(), kMaxInt);

  // A step on a percent is one whole percent, 50% to 51%, not 1.0 as a fraction, which would be
  // 100%.
  CVariant percent = Percent(50);
  EXPECT_TRUE(OperatorPreIncrement(kPercentType, percent).Equals(Percent(51)));
  CVariant real = Float(0.5);
  // The returned 0.5 is the old value; the variable itself goes below zero to -0.5.
  EXPECT_TRUE(OperatorPostDecrement(kFloatType, real).Equals(Float(0.5)));
  EXPECT_TRUE(real.Equals(Float(-0.5)));

  CVariant flag = Bool(true);
  EXPECT_THROW(OperatorPreIncrement(kBoolType, flag), CException_Variant);
  CVariant text = String("a");
  EXPECT_THROW(OperatorPostIncrement(kStringType, text), CException_Variant);
  // The kind comes from the declaration; a value that does not hold it is refused untouched.
  CVariant mismatched = String("a");
  // The declaration says int, so the type check alone would pass; the stored string is what makes
  // it throw. Nothing may be written before that check, or the "a" would be lost.
  EXPECT_THROW(OperatorPreIncrement(kIntType, mismatched), CException_Variant);
  EXPECT_EQ(mismatched.GetString(), "a");
}

// Assignment takes a different path for each sort of declared type: a variant is replaced whole, a
// container receives elements, a struct receives members, and the plain kinds need a source of the
// same kind.
TEST(OperatorValues, Assignment) {
  // A variant variable takes the source whole.
  CVariant any = Int(1);
  // The variable changes from int to string, which a variant declaration permits.
  EXPECT_EQ(OperatorAssign(kAnyType, any, String("s")).GetString(), "s");
  EXPECT_EQ(any.GetKind(), kKindString);

  // A container keeps its own type and takes copies of the elements.
  const CScriptType vectorAny = TypeOf(kKindVector, {kAnyType});
  // The target is typed by its declaration before the assignment; its elements are variants, while
  // the source was built from ints.
  CVariant target(vectorAny);
  const CVariant ints = Vector({Int(1), Int(2)});
  const CVariant result = OperatorAssign(vectorAny, target, ints);
  // Had the source been taken whole, its own type would have replaced the declared one, and later
  // code relying on the declaration would meet a differently typed vector.
  EXPECT_TRUE(target.GetType().Equals(vectorAny));
  EXPECT_EQ(target.ToText(), "vector{1, 2}");
  EXPECT_EQ(result.ToText(), "vector{1, 2}");
  // Writing 9 into the target's first item must not show in the source, which would happen if the
  // two shared their elements.
  target.GetVector().GetItem(0)->SetInt(9);
  EXPECT_EQ(ints.ToText(), "vector{1, 2}");

  // A struct takes the members and keeps its class name.
  CVariant point = Struct("Point", {{"x", Int(1)}});
  // The member table is replaced rather than merged by name: x goes from 1 to 2, and y appears
  // although Point did not have it. The differing class name "Other" neither blocks the assignment
  // nor carries over.
  OperatorAssign(StructType("Point"), point, Struct("Other", {{"x", Int(2)}, {"y", Int(3)}}));
  EXPECT_EQ(point.ToText(), "Point{x=2, y=3}");

  CVariant number = Int(1);
  EXPECT_EQ(OperatorAssign(kIntType, number, Int(4)).GetInt(), 4);
  // Float(4) has a whole value, yet it is refused: the kinds decide and no conversion is tried.
  // The int stays as it was.
  EXPECT_THROW(OperatorAssign(kIntType, number, Float(4)), CException_Variant);
  EXPECT_EQ(number.GetInt(), 4);
  CVariant command = CommandVariant("A", {});
  OperatorAssign(kCommandType, command, CommandVariant("B", {{"x", Int(1)}}));
  EXPECT_EQ(command.ToText(), "@B(x=1)");
  CVariant nothing = MakeVoidVariant();
  // Void is refused even when the declaration, the target and the source are all void.
  EXPECT_THROW(OperatorAssign(kVoidType, nothing, MakeVoidVariant()), CException_Variant);
  // A container target that does not hold its declared kind is refused, not misread.
  CVariant wrong = Int(1);
  EXPECT_THROW(OperatorAssign(vectorAny, wrong, ints), CException_Variant);
}

using Compound = std::function<CVariant(const CScriptType&, CVariant&, const CVariant&)>;

// A compound assignment needs the declaration, the target and the source to agree. Two ints under
// a float declaration are refused just as an int and a float under an int declaration are. The
// arithmetic follows the plain operators: max + 1 wraps to min, -7 / 2 gives -3 and 50% / 25%
// gives 200%.
TEST(OperatorValues, CompoundAssignment) {
  const struct {
    const char* what;
    Compound op;
    CScriptType declared;
    CVariant target;
    CVariant source;
    std::optional<CVariant> expected;  // none: throws and leaves the target
  } cases[] = {
      {"+= int", OperatorAddAssign, kIntType, Int(kMaxInt), Int(1), Int(kMinInt)},
      {"+= string", OperatorAddAssign, kStringType, String("ab"), String("c"), String("abc")},
      {"-= string", OperatorSubtractAssign, kStringType, String("ab"), String("c"), std::nullopt},
      {"-= float", OperatorSubtractAssign, kFloatType, Float(1), Float(0.25), Float(0.75)},
      {"*= percent", OperatorMultiplyAssign, kPercentType, Percent(50), Percent(50), Percent(25)},
      {"*= int", OperatorMultiplyAssign, kIntType, Int(-3), Int(4), Int(-12)},
      {"/= int", OperatorDivideAssign, kIntType, Int(-7), Int(2), Int(-3)},
      {"/= min -1", OperatorDivideAssign, kIntType, Int(kMinInt), Int(-1), Int(kMinInt)},
      {"/= 0", OperatorDivideAssign, kIntType, Int(7), Int(0), std::nullopt},
      {"/= 0.0", OperatorDivideAssign, kFloatType, Float(7), Float(0), std::nullopt},
      {"/= percent", OperatorDivideAssign, kPercentType, Percent(50), Percent(25), Percent(200)},
      {"+= bool", OperatorAddAssign, kBoolType, Bool(true), Bool(true), std::nullopt},
      {"+= color", OperatorAddAssign, kColorType, Color(1), Color(1), std::nullopt},
      {"+= types differ", OperatorAddAssign, kIntType, Int(1), Float(1), std::nullopt},
      {"+= declared differs", OperatorAddAssign, kFloatType, Int(1), Int(1), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The operator works on a copy, so the row keeps its starting value for the comparison after a
    // refusal.
    CVariant target = c.target;
    if (!c.expected) {
      EXPECT_THROW(c.op(c.declared, target, c.source), CException_Variant);
      // A refused operation leaves the old value in place: 7 /= 0 throws and the target still
      // holds 7.
      EXPECT_TRUE(target.Equals(c.target));
      continue;
    }
    const CVariant result = c.op(c.declared, target, c.source);
    // The new value must be both stored in the variable and returned, so that the assignment can
    // be used inside a larger expression.
    EXPECT_TRUE(target.Equals(*c.expected)) << target.ToText();
    EXPECT_TRUE(result.Equals(*c.expected)) << result.ToText();
  }
}

}  // namespace
}  // namespace kvq
