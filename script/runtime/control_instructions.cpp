#include "script/runtime/control_instructions.h"

#include "script/runtime/script_thread.h"

namespace kvq {

void CJumpInstruction::Execute(CScriptThread& thread) {
  if (m_relative) {
    thread.JumpRelative(m_offset);
  } else {
    thread.Jump(static_cast<uint16_t>(m_offset));
  }
}

void CJumpInstruction::AdvanceInFunction(int32_t& pc) const { pc = m_relative ? pc + m_offset : m_offset; }

int32_t CJumpInstruction::NextProgramCounter(CScriptObject&, int32_t pc) const {
  AdvanceInFunction(pc);
  return pc;
}

void CReturnInstruction::Execute(CScriptThread& thread) { thread.Return(); }

void CWaitTimeInstruction::Execute(CScriptThread& thread) { thread.AddWait(m_time); }

}  // namespace kvq
