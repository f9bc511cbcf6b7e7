#pragma once

#include <cstdint>
#include <vector>

#include "script/values/scope_stack.h"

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

// The int statements, int conditions and jumps of a function body, flattened into one row of
// three-address steps so that a run goes from one to the next without visiting trees or calling
// instructions: ints are read straight from the local slots of the running call, and only the
// last step of an assignment writes its local. The entries are numbered as in the body; a run
// leaves the code at an entry that has none, and at an entry whose step meets what its tree
// would refuse or convert (a local not declared or holding another kind, a division by zero),
// before anything of that entry is written, so that its instruction runs in its place.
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
    kBranchUnless,  // to the entry in destination unless the register in a holds
    kGoto,          // to the entry in destination
  };
  static constexpr int32_t kMaxRegisters = 8;

  // The entries in order, then Finish. False, and nothing appended, where the expression has no
  // int form (an effect's value is dropped; a condition's must be a comparison's).
  bool AppendEffect(int32_t entry, const CExprNode& root);
  bool AppendCondition(int32_t entry, const CExprNode& root, int32_t falseTarget);
  void AppendJump(int32_t entry, int32_t target);
  // After the last entry of the body.
  void Finish(int32_t entryCount);

  // Building, for the nodes: a step whose operands were produced before it (their registers are
  // free again once it reads them) and whose value goes to a new register; false when the
  // registers run out. The operands are taken by value: the destination may be one of them.
  bool AppendToRegister(OpCode code, CIntOperand a, CIntOperand b, CIntOperand& destination);
  // The last step stores its value in the local instead (an assignment of its value), or a move
  // does when the value is no step's.
  void StoreInLocal(const CIntOperand& value, const CIntOperand& local);
  // A step that reads the local and the value and writes the local (a compound assignment).
  void AppendToLocal(OpCode code, const CIntOperand& local, const CIntOperand& value);

  bool Starts(int32_t entry) const {
    return entry >= 0 && static_cast<size_t>(entry) < m_entryStarts.size() && m_entryStarts[static_cast<size_t>(entry)] >= 0;
  }
  // Runs from an entry that has code up to the entry the caller runs next itself: one without
  // code, past the body, or one whose step stopped.
  int32_t Run(const CScopeStack::CIntRow& locals, int32_t entry) const;

 private:
  struct Op {
    OpCode code;
    CIntOperand a;
    CIntOperand b;
    CIntOperand destination;
    int32_t entry;
  };

  void Release(const CIntOperand& operand) {
    if (operand.kind == CIntOperand::kRegister) --m_registersInUse;
  }
  // The entry's steps start at the next one appended.
  void BeginEntry(int32_t entry);
  // Drops what an entry without an int form appended.
  void DropEntry(size_t firstOp);
  void AppendControl(OpCode code, int32_t entry, const CIntOperand& a, int32_t target);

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
  std::vector<int32_t> m_entryStarts;  // by entry: its first step, or -1
  // While building: the entry being appended and the registers its steps hold.
  int32_t m_entry = -1;
  bool m_entryBegun = false;
  int32_t m_registersInUse = 0;
  int32_t m_lastEntry = -1;  // the last entry with steps
};

}  // namespace kvq
