#pragma once

#include <cstdint>

#include "script/values/script_type.h"
#include "script/values/variant.h"

namespace kvq {

// The operators of the engine script. Both operands of a two-operand operator must have equal
// types: there is no implicit conversion. Every refusal throws CException_Variant, whose message
// says what did not fit where it can, and a refused assignment or increment leaves its target
// unchanged.

// The words of a refused division or remainder by zero.
inline constexpr const char* kDivisionByZero = "a division by zero";

// Compile-time result types.
CScriptType ResultTypeOfAdd(const CScriptType& left, const CScriptType& right);         // +, +=
CScriptType ResultTypeOfArithmetic(const CScriptType& left, const CScriptType& right);  // -, *, /, -=, /=
CScriptType ResultTypeOfMultiplyAssign(const CScriptType& left, const CScriptType& right);  // *=
CScriptType ResultTypeOfEquality(const CScriptType& left, const CScriptType& right);    // ==, !=
CScriptType ResultTypeOfOrdering(const CScriptType& left, const CScriptType& right);    // <, >, <=, >=
CScriptType ResultTypeOfLogical(const CScriptType& left, const CScriptType& right);     // &&, ||
CScriptType ResultTypeOfNot(const CScriptType& operand);                                // !
CScriptType ResultTypeOfSign(const CScriptType& operand);  // unary + and -, ++ and --
CScriptType ResultTypeOfAssign(const CScriptType& declared, const CScriptType& source);  // =

// Int arithmetic as the operators do it: wrapping around in 32-bit two's complement. Division
// truncates toward zero, and the one quotient that does not fit, the smallest int divided by -1,
// wraps around to the smallest int; dividing by zero throws CException_Variant.
inline int32_t WrapInt(uint32_t value) { return static_cast<int32_t>(value); }
inline int32_t AddInt(int32_t a, int32_t b) { return WrapInt(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
inline int32_t SubtractInt(int32_t a, int32_t b) { return WrapInt(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
inline int32_t MultiplyInt(int32_t a, int32_t b) { return WrapInt(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
inline int32_t NegateInt(int32_t a) { return WrapInt(0u - static_cast<uint32_t>(a)); }
int32_t DivideInt(int32_t a, int32_t b);

// Run-time operators. Int arithmetic wraps around in 32 bits; a percent is the number of percent,
// so 50 % * 50 % is 25 %.
CVariant OperatorAdd(const CVariant& left, const CVariant& right);
CVariant OperatorSubtract(const CVariant& left, const CVariant& right);
CVariant OperatorMultiply(const CVariant& left, const CVariant& right);
CVariant OperatorDivide(const CVariant& left, const CVariant& right);
CVariant OperatorEqual(const CVariant& left, const CVariant& right);
CVariant OperatorNotEqual(const CVariant& left, const CVariant& right);
CVariant OperatorGreater(const CVariant& left, const CVariant& right);
CVariant OperatorGreaterEqual(const CVariant& left, const CVariant& right);
CVariant OperatorLess(const CVariant& left, const CVariant& right);
CVariant OperatorLessEqual(const CVariant& left, const CVariant& right);
CVariant OperatorAnd(const CVariant& left, const CVariant& right);
CVariant OperatorOr(const CVariant& left, const CVariant& right);
CVariant OperatorNot(const CVariant& operand);
CVariant OperatorPlus(const CVariant& operand);
CVariant OperatorMinus(const CVariant& operand);

// Increments change the variable's value in place; the pre forms return the new value, the post
// forms the value from before.
CVariant OperatorPreIncrement(const CScriptType& declared, CVariant& value);
CVariant OperatorPostIncrement(const CScriptType& declared, CVariant& value);
CVariant OperatorPreDecrement(const CScriptType& declared, CVariant& value);
CVariant OperatorPostDecrement(const CScriptType& declared, CVariant& value);

// Assignments change the target in place and return a copy of it.
CVariant OperatorAssign(const CScriptType& declared, CVariant& target, const CVariant& source);
CVariant OperatorAddAssign(const CScriptType& declared, CVariant& target, const CVariant& source);
CVariant OperatorSubtractAssign(const CScriptType& declared, CVariant& target, const CVariant& source);
CVariant OperatorMultiplyAssign(const CScriptType& declared, CVariant& target, const CVariant& source);
CVariant OperatorDivideAssign(const CScriptType& declared, CVariant& target, const CVariant& source);
// The same for a statement that drops the value: nothing is copied out, and a simple value is
// taken over rather than copied.
void StoreAssign(const CScriptType& declared, CVariant& target, CVariant&& source);
void StoreAddAssign(const CScriptType& declared, CVariant& target, const CVariant& source);
void StoreSubtractAssign(const CScriptType& declared, CVariant& target, const CVariant& source);
void StoreMultiplyAssign(const CScriptType& declared, CVariant& target, const CVariant& source);
void StoreDivideAssign(const CScriptType& declared, CVariant& target, const CVariant& source);

}  // namespace kvq
