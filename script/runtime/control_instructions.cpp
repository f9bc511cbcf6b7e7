/*
 * Carries out jumps, returns and timed waits by passing them to the script thread.
 */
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

// With pc 12 and offset 5, a relative jump gives 17 and an absolute one 5.
int32_t CJumpInstruction::RunInFunction(CFunctionRun&, int32_t pc) const { return m_relative ? pc + m_offset : m_offset; }

void CReturnInstruction::Execute(CScriptThread& thread) { thread.Return(); }

void CWaitTimeInstruction::Execute(CScriptThread& thread) { thread.AddWait(m_time); }

}  // namespace kvq
