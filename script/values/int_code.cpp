#include "script/values/int_code.h"

#include "script/values/expr_node.h"

namespace kvq {

std::unique_ptr<CIntCode> CIntCode::Build(const CExprNode& root) {
  auto code = std::make_unique<CIntCode>();
  CIntOperand value;
  if (!root.AppendIntCode(*code, value, true)) return nullptr;
  // A bare local or constant: one move gives it.
  if (code->m_ops.empty() && !code->AppendToRegister(kMove, value, CIntOperand(), value)) return nullptr;
  return code;
}

bool CIntCode::AppendToRegister(OpCode code, const CIntOperand& a, const CIntOperand& b, CIntOperand& destination) {
  Release(b);
  Release(a);
  if (m_registersInUse >= kMaxRegisters) return false;
  destination = {CIntOperand::kRegister, m_registersInUse++};
  m_ops.push_back({code, a, b, destination});
  return true;
}

void CIntCode::StoreInLocal(const CIntOperand& value, const CIntOperand& local) {
  if (value.kind == CIntOperand::kRegister && !m_ops.empty() && m_ops.back().destination.kind == CIntOperand::kRegister &&
      m_ops.back().destination.value == value.value) {
    m_ops.back().destination = local;
  } else {
    m_ops.push_back({kMove, value, CIntOperand(), local});
  }
  Release(value);
}

void CIntCode::AppendToLocal(OpCode code, const CIntOperand& local, const CIntOperand& value) {
  m_ops.push_back({code, local, value, local});
  Release(value);
}

}  // namespace kvq
