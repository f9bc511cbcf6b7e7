/*
 * Flattens the int statements, conditions and jumps of a function body into one row of steps, and
 * runs that row. The appenders are called with rising entry numbers, then Finish, and only then
 * Run. While a tree appends its steps, a count of registers in use hands registers out like a
 * stack. The first step of an entry is noted by entry number, and that table also tells Run
 * whether a jump target has steps here or must be left to the caller.
 */
#include "script/values/int_code.h"

#include "script/values/expr_node.h"
#include "script/values/value_operators.h"

namespace kvq {

// With entries 0 and 1 flattened and 2 not, beginning entry 3 first appends a goto to 2, which
// closes entry 1; Run finds no steps for 2 and returns it. The start of entry 3 is noted after
// that goto, so a jump to 3 does not meet it.
void CIntCode::BeginEntry(int32_t entry) {
  // Leaving a row of entries with steps for one without: the run goes on from that entry.
  if (m_lastEntry >= 0 && m_lastEntry != entry - 1) AppendControl(kGoto, -1, CIntOperand(), m_lastEntry + 1);
  m_entry = entry;
  m_entryBegun = false;
  m_registersInUse = 0;
  if (m_entryStarts.size() <= static_cast<size_t>(entry)) m_entryStarts.resize(static_cast<size_t>(entry) + 1, -1);
  m_entryStarts[static_cast<size_t>(entry)] = static_cast<int32_t>(m_ops.size());
}

void CIntCode::DropEntry(size_t firstOp) {
  m_ops.resize(firstOp);
  m_entryStarts[static_cast<size_t>(m_entry)] = -1;
  m_entry = -1;
}

bool CIntCode::AppendEffect(int32_t entry, const CExprNode& root) {
  // Taken before BeginEntry, so that a failed entry also loses the closing goto BeginEntry may
  // have added; m_lastEntry is unchanged then, and the next entry adds the goto again.
  const size_t before = m_ops.size();
  BeginEntry(entry);
  const size_t first = m_ops.size();
  CIntOperand value;
  if (!root.AppendIntCode(*this, value, true) ||
      // A bare local or constant: one move reads it.
      (m_ops.size() == first && !AppendToRegister(kMove, value, CIntOperand(), value))) {
    DropEntry(before);
    return false;
  }
  m_lastEntry = entry;
  return true;
}

bool CIntCode::AppendCondition(int32_t entry, const CExprNode& root, int32_t falseTarget) {
  const size_t before = m_ops.size();
  BeginEntry(entry);
  const size_t first = m_ops.size();
  CIntOperand value;
  // Run reads a branch's operand as a register without looking at its kind, so a tree that
  // appended no step is refused.
  if (!root.GivesBool() || !root.AppendIntCode(*this, value, true) || m_ops.size() == first) {
    DropEntry(before);
    return false;
  }
  AppendControl(kBranchUnless, entry, value, falseTarget);
  m_lastEntry = entry;
  return true;
}

void CIntCode::AppendJump(int32_t entry, int32_t target) {
  BeginEntry(entry);
  AppendControl(kGoto, entry, CIntOperand(), target);
  m_lastEntry = entry;
}

void CIntCode::Finish(int32_t entryCount) {
  // Keeps a run from passing the end of the row: with 4 the last of 5 entries, the goto leads to
  // 5, which has no steps, and Run answers 5.
  if (m_lastEntry >= 0) AppendControl(kGoto, -1, CIntOperand(), m_lastEntry + 1);
  m_entryStarts.resize(static_cast<size_t>(entryCount), -1);
  m_entry = -1;
}

void CIntCode::AppendControl(OpCode code, int32_t entry, const CIntOperand& a, int32_t target) {
  if (entry >= 0) m_entryBegun = true;
  m_ops.push_back({code, a, CIntOperand(), CIntOperand::Constant(target), entry});
}

// For (x + 1) * (y + 2) the sums take registers 0 and 1; the product frees both and takes 0 again.
// That works because Run reads both operands before it writes the result.
bool CIntCode::AppendToRegister(OpCode code, CIntOperand a, CIntOperand b, CIntOperand& destination) {
  Release(b);
  Release(a);
  if (m_registersInUse >= kMaxRegisters) return false;
  destination = {CIntOperand::kRegister, m_registersInUse++};
  m_ops.push_back({code, a, b, destination, m_entry});
  m_entryBegun = true;
  return true;
}

void CIntCode::StoreInLocal(const CIntOperand& value, const CIntOperand& local) {
  // The last step is redirected only if it belongs to this entry and made this very value;
  // m_entryBegun also keeps back() off an empty row.
  if (value.kind == CIntOperand::kRegister && m_entryBegun && m_ops.back().destination.kind == CIntOperand::kRegister &&
      m_ops.back().destination.value == value.value) {
    m_ops.back().destination = local;
  } else {
    m_ops.push_back({kMove, value, CIntOperand(), local, m_entry});
    m_entryBegun = true;
  }
  Release(value);
}

void CIntCode::AppendToLocal(OpCode code, const CIntOperand& local, const CIntOperand& value) {
  m_ops.push_back({code, local, value, local, m_entry});
  m_entryBegun = true;
  Release(value);
}

int32_t CIntCode::Run(const CScopeStack::CIntRow& locals, int32_t entry) const {
  int32_t registers[kMaxRegisters];
  const Op* op = &m_ops[static_cast<size_t>(m_entryStarts[static_cast<size_t>(entry)])];
  for (;;) {
    int32_t a = 0;
    int32_t b = 0;
    int32_t result = 0;
    int32_t target = 0;
    switch (op->code) {
      case kGoto: target = op->destination.value; break;
      case kBranchUnless:
        if (registers[op->a.value]) {
          ++op;
          continue;
        }
        target = op->destination.value;
        break;
      default:
        // Stopping returns the step's own entry number, so the caller runs that entry from its
        // start.
        if (!Read(op->a, locals, registers, a) || !Read(op->b, locals, registers, b)) {
          return op->entry;
        }
        switch (op->code) {
          case kAdd: result = AddInt(a, b); break;
          case kSubtract: result = SubtractInt(a, b); break;
          case kMultiply: result = MultiplyInt(a, b); break;
          case kDivide:
            if (b == 0) {
              return op->entry;
            }
            result = DivideInt(a, b);
            break;
          case kEqual: result = a == b; break;
          case kNotEqual: result = a != b; break;
          case kGreater: result = a > b; break;
          case kLess: result = a < b; break;
          case kGreaterEqual: result = a >= b; break;
          case kLessEqual: result = a <= b; break;
          default: result = a; break;
        }
        if (op->destination.kind == CIntOperand::kRegister) {
          registers[op->destination.value] = result;
        } else {
          // A local that holds no int is the tree's to overwrite or refuse.
          CVariant* stored = locals.IntAt(op->destination.value);
          if (!stored) {
            return op->entry;
          }
          stored->SetInt(result);
        }
        // Going on to the next step may also cross into the next entry, which is why a gap between
        // entries needs its goto.
        ++op;
        continue;
    }
    if (!Starts(target)) return target;
    op = &m_ops[static_cast<size_t>(m_entryStarts[static_cast<size_t>(target)])];
  }
}

}  // namespace kvq
