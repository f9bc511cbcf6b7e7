#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "script/values/scope_stack.h"
#include "script/values/value_operators.h"

namespace kvq {

class CExprNode;

// Where a step of int code reads an int or puts it: a register of the run, a local of the running
// call by its slot, or a constant.
struct CIntOperand {
  enum Kind : uint8_t { kRegister = 0, kLocal = 1, kConstant = 2 };

  static CIntOperand Local(int32_t slot) { return {kLocal, slot}; }
  static CIntOperand Constant(int32_t value) { return {kConstant, value}; }

  Kind kind = kConstant;
  int32_t value = 0;
};

// An int expression, comparison or int assignment over the locals of the running call and int
// constants, flattened into three-address steps so that a function run computes it without
// visiting the tree: ints are read straight from the local slots, and only the last step of an
// assignment writes a local. Whatever the tree would refuse (a local not declared or holding
// another kind, a division by zero) stops the code before anything is written; the tree then
// runs in its place and fails as it always does.
class CIntCode {
 public:
  enum OpCode : uint8_t {
    kMove,
    kAdd,
    kSubtract,
    kMultiply,
    kDivide,
    kEqual,
    kNotEqual,
    kGreater,
    kLess,
    kGreaterEqual,
    kLessEqual,
  };
  static constexpr int32_t kMaxRegisters = 8;

  // The code of a tree whose every node has an int form, or null.
  static std::unique_ptr<CIntCode> Build(const CExprNode& root);

  // Building, for the nodes: a step whose operands were produced before it (their registers are
  // free again once it reads them) and whose value goes to a new register; false when the
  // registers run out.
  bool AppendToRegister(OpCode code, const CIntOperand& a, const CIntOperand& b, CIntOperand& destination);
  // The last step stores its value in the local instead (an assignment of its value), or a
  // move does when the value is no step's.
  void StoreInLocal(const CIntOperand& value, const CIntOperand& local);
  // A step that reads the local and the value and writes the local (a compound assignment).
  void AppendToLocal(OpCode code, const CIntOperand& local, const CIntOperand& value);

  // Runs the steps over the running call's locals and gives the last one's value (a comparison
  // gives 0 or 1); false, with no local changed, where the tree must run instead.
  bool Run(const CScopeStack::CIntRow& locals, int32_t& value) const;

 private:
  struct Op {
    OpCode code;
    CIntOperand a;
    CIntOperand b;
    CIntOperand destination;
  };

  void Release(const CIntOperand& operand) {
    if (operand.kind == CIntOperand::kRegister) --m_registersInUse;
  }

  static bool Read(const CIntOperand& operand, const CScopeStack::CIntRow& locals, const int32_t* registers,
                   int32_t& value) {
    switch (operand.kind) {
      case CIntOperand::kRegister: value = registers[operand.value]; return true;
      case CIntOperand::kConstant: value = operand.value; return true;
      default: {
        const CVariant* local = locals.IntAt(operand.value);
        if (!local) return false;
        value = local->GetInt();
        return true;
      }
    }
  }

  std::vector<Op> m_ops;
  int32_t m_registersInUse = 0;  // while building
};

// Inline: a function run calls it for every int statement and condition of its loops.
inline bool CIntCode::Run(const CScopeStack::CIntRow& locals, int32_t& value) const {
  int32_t registers[kMaxRegisters];
  int32_t result = 0;
  for (const Op& op : m_ops) {
    int32_t a = 0;
    int32_t b = 0;
    if (!Read(op.a, locals, registers, a) || !Read(op.b, locals, registers, b)) return false;
    switch (op.code) {
      case kMove: result = a; break;
      case kAdd: result = AddInt(a, b); break;
      case kSubtract: result = SubtractInt(a, b); break;
      case kMultiply: result = MultiplyInt(a, b); break;
      case kDivide:
        if (b == 0) return false;
        result = DivideInt(a, b);
        break;
      case kEqual: result = a == b; break;
      case kNotEqual: result = a != b; break;
      case kGreater: result = a > b; break;
      case kLess: result = a < b; break;
      case kGreaterEqual: result = a >= b; break;
      case kLessEqual: result = a <= b; break;
    }
    if (op.destination.kind == CIntOperand::kRegister) {
      registers[op.destination.value] = result;
    } else {
      // A local that holds no int is the tree's to overwrite or refuse.
      CVariant* target = locals.IntAt(op.destination.value);
      if (!target) return false;
      target->SetInt(result);
    }
  }
  value = result;
  return true;
}

}  // namespace kvq
