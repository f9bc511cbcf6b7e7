/*
 * Carries out the script's operators twice over: the ResultTypeOf functions work on types alone,
 * while the Operator and Store functions work on values. Operands are first checked for equal
 * types and an accepted kind, and then a shared helper picks the computation by kind. Assignments
 * and steps finish their checks and computation before they write to the target, so an exception
 * from these leaves the old value in place. The accepted kinds of a ResultTypeOf function and its
 * run-time operator should be changed together, or an expression could pass one and be refused by
 * the other.
 */
#include "script/values/value_operators.h"

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>

#include "foundation/exception.h"
#include "graphics/draw_transform.h"
#include "script/values/command_value.h"
#include "script/values/script_containers.h"
#include "script/values/variable_table.h"

namespace kvq {

namespace {

[[noreturn]] void Refuse() { throw CException_Variant(); }

[[noreturn]] void Refuse(const std::string& why) { ThrowWithReason<CException_Variant>(why); }

bool KindIn(int32_t kind, std::initializer_list<int32_t> kinds) {
  for (int32_t k : kinds) {
    if (k == kind) return true;
  }
  return false;
}

constexpr std::initializer_list<int32_t> kNumberKinds = {kKindInt, kKindFloat, kKindPercent};

// Two operands of equal types whose kind is among the accepted ones.
void RequireOperands(const CScriptType& left, const CScriptType& right, std::initializer_list<int32_t> kinds) {
  // Equality is tested first, so the kind check below needs only the left side. An int with a
  // float gives "an int and a float do not go together", while two bools under minus give "the
  // operator does not take a bool".
  if (left != right) Refuse(KindWord(left.GetKind()) + " and " + KindWord(right.GetKind()) + " do not go together");
  if (!KindIn(left.GetKind(), kinds)) Refuse("the operator does not take " + KindWord(left.GetKind()));
}

void RequireOperand(const CScriptType& operand, std::initializer_list<int32_t> kinds) {
  if (!KindIn(operand.GetKind(), kinds)) Refuse("the operator does not take " + KindWord(operand.GetKind()));
}

double DivideReal(double a, double b) {
  // Negative zero equals 0.0 and is refused too. Any other divisor goes through, however small, so
  // a quotient may overflow to infinity.
  if (b == 0.0) Refuse(kDivisionByZero);
  return a / b;
}

// Applies one of three computations by the number kind of both operands.
template <typename IntOp, typename FloatOp, typename PercentOp>
CVariant Arithmetic(const CVariant& left, const CVariant& right, IntOp intOp, FloatOp floatOp, PercentOp percentOp) {
  // This check leaves only int, float and percent, which is why the default branch below can take
  // the value for a percent.
  RequireOperands(left.GetType(), right.GetType(), kNumberKinds);
  switch (left.GetKind()) {
    case kKindInt: return MakeIntVariant(intOp(left.GetInt(), right.GetInt()));
    case kKindFloat: return MakeFloatVariant(floatOp(left.GetDouble(), right.GetDouble()));
    default: return MakePercentVariant(percentOp(left.GetDouble(), right.GetDouble()));
  }
}

template <typename Compare>
CVariant Ordering(const CVariant& left, const CVariant& right, Compare compare) {
  RequireOperands(left.GetType(), right.GetType(), kNumberKinds);
  // Ints are compared as ints. Floats and percents are compared exactly, without the tolerance of
  // ==, so 1.0 < 1.000000000001 holds although both become the same number in single precision.
  if (left.GetKind() == kKindInt) return MakeBoolVariant(compare(left.GetInt(), right.GetInt()));
  return MakeBoolVariant(compare(left.GetDouble(), right.GetDouble()));
}

// == on the kinds it accepts; floats and percents within the single-precision tolerance.
bool ValuesEqual(const CVariant& left, const CVariant& right) {
  // Containers, structs and empty values are refused here, so only a command reaches the default
  // branch.
  RequireOperands(left.GetType(), right.GetType(),
                  {kKindBool, kKindInt, kKindFloat, kKindPercent, kKindColor, kKindString, kKindCommand});
  switch (left.GetKind()) {
    case kKindBool: return left.GetBool() == right.GetBool();
    case kKindInt: return left.GetInt() == right.GetInt();
    case kKindFloat:
    case kKindPercent:
      return NearlyEqualFloat(static_cast<float>(left.GetDouble()), static_cast<float>(right.GetDouble()));
    case kKindColor: return left.GetColor() == right.GetColor();
    case kKindString: return left.GetString() == right.GetString();
    default: return left.GetCommand() == right.GetCommand();
  }
}

template <typename Logic>
CVariant Logical(const CVariant& left, const CVariant& right, Logic logic) {
  // Both operands arrive as finished values, so nothing is skipped here when the left one already
  // decides the result.
  RequireOperands(left.GetType(), right.GetType(), {kKindBool});
  return MakeBoolVariant(logic(left.GetBool(), right.GetBool()));
}

// The variable's new number after a step of +1 or -1; the kind comes from the declared type, and
// a value that does not hold that kind is refused.
CVariant Stepped(const CScriptType& declared, const CVariant& value, int32_t step) {
  // The declared type is what counts: a variable declared as variant cannot be stepped, even while
  // it holds an int.
  RequireOperand(declared, kNumberKinds);
  if (value.GetKind() != declared.GetKind()) Refuse();
  switch (value.GetKind()) {
    // AddInt wraps, so 2147483647 stepped by 1 becomes -2147483648. A percent moves by one
    // percent, from 50 % to 51 %.
    case kKindInt: return MakeIntVariant(AddInt(value.GetInt(), step));
    case kKindFloat: return MakeFloatVariant(value.GetDouble() + step);
    default: return MakePercentVariant(value.GetDouble() + step);
  }
}

CVariant PreStep(const CScriptType& declared, CVariant& value, int32_t step) {
  // Stepped throws before the assignment happens, so a refused step does not touch the variable.
  value = Stepped(declared, value, step);
  return value;
}

CVariant PostStep(const CScriptType& declared, CVariant& value, int32_t step) {
  // The old value has to be copied before the next line overwrites it.
  CVariant before = value;
  value = Stepped(declared, value, step);
  return before;
}

// Whether a source of this type may be assigned where declared is declared.
bool AssignAccepts(const CScriptType& declared, const CScriptType& source) {
  switch (declared.GetKind()) {
    case kKindVariant: return !source.Is(kKindVoid);
    case kKindBool:
    case kKindInt:
    case kKindFloat:
    case kKindPercent:
    case kKindColor:
    case kKindString:
    case kKindCommand: return declared.Equals(source);
    case kKindVector:
    case kKindList:
    case kKindSet:
    // Passing this function as the rule carries the test down through nested containers: a vector
    // of variants accepts a vector of ints, but a vector of floats does not.
    case kKindMap: return ContainerElementsFit(declared, source, AssignAccepts);
    // Structs end here as well, unlike in IsAssignableType, which accepts a struct of the same
    // class.
    default: return false;
  }
}

// A container or struct target takes the source's object and keeps its own type.
void AssignObject(int32_t kind, CVariant& target, const CVariant& source) {
  // The target must already hold an object of this kind, because the assignments below write into
  // that object instead of replacing the variant.
  if (target.GetKind() != kind || source.GetKind() != kind) Refuse();
  switch (kind) {
    case kKindVector: target.GetVector() = source.GetVector(); break;
    case kKindList: target.GetList() = source.GetList(); break;
    case kKindSet: target.GetSet() = source.GetSet(); break;
    case kKindMap: target.GetMap() = source.GetMap(); break;
    default: target.GetMembers() = source.GetMembers(); break;
  }
}

// target = target op source, after the declared type is found equal to the source's.
template <typename Operator>
void CompoundAssign(const CScriptType& declared, CVariant& target, const CVariant& source, Operator op) {
  // A variant declaration is refused here, since no value has variant as its own kind. The second
  // test catches a target that does not hold its declared kind.
  if (declared != source.GetType() || target.GetKind() != declared.GetKind()) Refuse();
  // The operator returns a complete new value before target is written, so source may be the
  // target itself, and a division by zero leaves target as it was.
  target = op(target, source);
}

// The kinds a value of a declared simple type may be assigned as.
bool IsSimpleAssignable(const CScriptType& declared, const CVariant& source) {
  // Equal types alone are not enough: two equal container types pass the first test and are turned
  // away by the list of kinds.
  return declared.Equals(source.GetType()) &&
         KindIn(declared.GetKind(), {kKindBool, kKindInt, kKindFloat, kKindPercent, kKindColor, kKindString, kKindCommand});
}

}  // namespace

int32_t DivideInt(int32_t a, int32_t b) {
  if (b == 0) Refuse(kDivisionByZero);
  // In C++ the quotient -2147483648 / -1 overflows, which is undefined behaviour, so this divisor
  // goes through the wrapping negation instead.
  if (b == -1) return NegateInt(a);
  return a / b;
}

CScriptType ResultTypeOfAdd(const CScriptType& left, const CScriptType& right) {
  // Addition is the one arithmetic operator that also takes strings, as concatenation.
  RequireOperands(left, right, {kKindInt, kKindFloat, kKindPercent, kKindString});
  return left;
}

CScriptType ResultTypeOfArithmetic(const CScriptType& left, const CScriptType& right) {
  RequireOperands(left, right, kNumberKinds);
  return left;
}

CScriptType ResultTypeOfMultiplyAssign(const CScriptType& left, const CScriptType& right) {
  // Follows the rule of plain multiplication, so a float cannot be scaled by a percent or an int.
  return ResultTypeOfArithmetic(left, right);
}

CScriptType ResultTypeOfEquality(const CScriptType& left, const CScriptType& right) {
  RequireOperands(left, right, {kKindBool, kKindInt, kKindFloat, kKindPercent, kKindColor, kKindString, kKindCommand});
  // The result is a new bare bool, since the operands may be of another kind.
  return CScriptType(kKindBool);
}

CScriptType ResultTypeOfOrdering(const CScriptType& left, const CScriptType& right) {
  RequireOperands(left, right, kNumberKinds);
  return CScriptType(kKindBool);
}

CScriptType ResultTypeOfLogical(const CScriptType& left, const CScriptType& right) {
  RequireOperands(left, right, {kKindBool});
  return left;
}

CScriptType ResultTypeOfNot(const CScriptType& operand) {
  RequireOperand(operand, {kKindBool});
  return operand;
}

CScriptType ResultTypeOfSign(const CScriptType& operand) {
  RequireOperand(operand, kNumberKinds);
  return operand;
}

CScriptType ResultTypeOfAssign(const CScriptType& declared, const CScriptType& source) {
  if (!AssignAccepts(declared, source)) {
    // The source is named first, as in "a string cannot be stored in an int".
    Refuse(KindWord(source.GetKind()) + " cannot be stored in " + KindWord(declared.GetKind()));
  }
  return declared;
}

CVariant OperatorAdd(const CVariant& left, const CVariant& right) {
  RequireOperands(left.GetType(), right.GetType(), {kKindInt, kKindFloat, kKindPercent, kKindString});
  if (left.GetKind() == kKindString) {
    // The length is checked before the joined string is built. A result exactly at the limit is
    // allowed: with a limit of 10, sizes 6 and 4 pass, while 6 and 5 throw. This is
    // CException_Operate, not the CException_Variant of a type mismatch.
    if (left.GetString().size() + right.GetString().size() > GetValueSizeLimits().stringLength) throw CException_Operate();
    return MakeStringVariant(left.GetString() + right.GetString());
  }
  return Arithmetic(
      left, right, AddInt, [](double a, double b) { return a + b; }, [](double a, double b) { return a + b; });
}

CVariant OperatorSubtract(const CVariant& left, const CVariant& right) {
  return Arithmetic(
      left, right, SubtractInt, [](double a, double b) { return a - b; }, [](double a, double b) { return a - b; });
}

CVariant OperatorMultiply(const CVariant& left, const CVariant& right) {
  // The factor 0.01 brings a product of two percent numbers back to percent: 200 % * 30 % is 6000
  // * 0.01, which is 60 %.
  return Arithmetic(
      left, right, MultiplyInt, [](double a, double b) { return a * b; },
      [](double a, double b) { return a * b * 0.01; });
}

CVariant OperatorDivide(const CVariant& left, const CVariant& right) {
  // The quotient of two percents is a plain ratio, so it is multiplied by 100: 30 % / 60 % is 0.5,
  // which becomes 50 %.
  return Arithmetic(left, right, DivideInt, DivideReal, [](double a, double b) { return DivideReal(a, b) * 100; });
}

CVariant OperatorEqual(const CVariant& left, const CVariant& right) {
  return MakeBoolVariant(ValuesEqual(left, right));
}

CVariant OperatorNotEqual(const CVariant& left, const CVariant& right) {
  // Negating the same test keeps != the exact opposite of ==, tolerance included.
  return MakeBoolVariant(!ValuesEqual(left, right));
}

CVariant OperatorGreater(const CVariant& left, const CVariant& right) {
  // The parameters are auto because Ordering calls the comparison with ints as well as with
  // doubles.
  return Ordering(left, right, [](auto a, auto b) { return a > b; });
}

CVariant OperatorGreaterEqual(const CVariant& left, const CVariant& right) {
  return Ordering(left, right, [](auto a, auto b) { return a >= b; });
}

CVariant OperatorLess(const CVariant& left, const CVariant& right) {
  return Ordering(left, right, [](auto a, auto b) { return a < b; });
}

CVariant OperatorLessEqual(const CVariant& left, const CVariant& right) {
  return Ordering(left, right, [](auto a, auto b) { return a <= b; });
}

CVariant OperatorAnd(const CVariant& left, const CVariant& right) {
  return Logical(left, right, [](bool a, bool b) { return a && b; });
}

CVariant OperatorOr(const CVariant& left, const CVariant& right) {
  return Logical(left, right, [](bool a, bool b) { return a || b; });
}

CVariant OperatorNot(const CVariant& operand) {
  RequireOperand(operand.GetType(), {kKindBool});
  return MakeBoolVariant(!operand.GetBool());
}

CVariant OperatorPlus(const CVariant& operand) {
  RequireOperand(operand.GetType(), kNumberKinds);
  return operand;
}

CVariant OperatorMinus(const CVariant& operand) {
  RequireOperand(operand.GetType(), kNumberKinds);
  switch (operand.GetKind()) {
    // The smallest int has no positive counterpart and stays -2147483648.
    case kKindInt: return MakeIntVariant(NegateInt(operand.GetInt()));
    case kKindFloat: return MakeFloatVariant(-operand.GetDouble());
    default: return MakePercentVariant(-operand.GetDouble());
  }
}

CVariant OperatorPreIncrement(const CScriptType& declared, CVariant& value) { return PreStep(declared, value, 1); }
CVariant OperatorPostIncrement(const CScriptType& declared, CVariant& value) { return PostStep(declared, value, 1); }
CVariant OperatorPreDecrement(const CScriptType& declared, CVariant& value) { return PreStep(declared, value, -1); }
CVariant OperatorPostDecrement(const CScriptType& declared, CVariant& value) { return PostStep(declared, value, -1); }

CVariant OperatorAssign(const CScriptType& declared, CVariant& target, const CVariant& source) {
  const int32_t kind = declared.GetKind();
  // A variant takes the source whole, with its type, and nothing is checked at this point; a void
  // source is turned away by ResultTypeOfAssign.
  if (declared.Is(kKindVariant)) {
    target = source;
  } else if (IsContainerKind(kind) || kind == kKindStruct) {
    AssignObject(kind, target, source);
  } else {
    // Only the exact declared type is accepted, so a float is refused for an int variable rather
    // than rounded.
    if (!IsSimpleAssignable(declared, source)) Refuse();
    target = source;
  }
  // The returned value is read from target, so for a container it has the target's type, not the
  // source's.
  return target;
}

CVariant OperatorAddAssign(const CScriptType& declared, CVariant& target, const CVariant& source) {
  CompoundAssign(declared, target, source, OperatorAdd);
  return target;
}

CVariant OperatorSubtractAssign(const CScriptType& declared, CVariant& target, const CVariant& source) {
  CompoundAssign(declared, target, source, OperatorSubtract);
  return target;
}

CVariant OperatorMultiplyAssign(const CScriptType& declared, CVariant& target, const CVariant& source) {
  CompoundAssign(declared, target, source, OperatorMultiply);
  return target;
}

CVariant OperatorDivideAssign(const CScriptType& declared, CVariant& target, const CVariant& source) {
  // A zero divisor throws inside the operator, before target is written.
  CompoundAssign(declared, target, source, OperatorDivide);
  return target;
}

void StoreAssign(const CScriptType& declared, CVariant& target, CVariant&& source) {
  const int32_t kind = declared.GetKind();
  if (declared.Is(kKindVariant) || IsContainerKind(kind) || kind == kKindStruct) {
    // The named parameter source is an lvalue here, so these kinds are not moved from.
    OperatorAssign(declared, target, source);
    return;
  }
  // The check comes before the move, so a refused source is left intact.
  if (!IsSimpleAssignable(declared, source)) Refuse();
  // Every simple kind holds a value, so the move is the script's assignment.
  target = std::move(source);
}

void StoreAddAssign(const CScriptType& declared, CVariant& target, const CVariant& source) {
  // Shares CompoundAssign with OperatorAddAssign, so both forms refuse the same operands; the
  // string length limit applies here too.
  CompoundAssign(declared, target, source, OperatorAdd);
}

void StoreSubtractAssign(const CScriptType& declared, CVariant& target, const CVariant& source) {
  CompoundAssign(declared, target, source, OperatorSubtract);
}

void StoreMultiplyAssign(const CScriptType& declared, CVariant& target, const CVariant& source) {
  CompoundAssign(declared, target, source, OperatorMultiply);
}

void StoreDivideAssign(const CScriptType& declared, CVariant& target, const CVariant& source) {
  CompoundAssign(declared, target, source, OperatorDivide);
}

}  // namespace kvq
