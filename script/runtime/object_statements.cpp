#include "script/runtime/object_statements.h"

#include "script/values/script_object.h"

namespace kvq {

void CSystemInstruction::Execute(CScriptObject& object) { object.PostCommand(m_command); }

void CTraceInstruction::Execute(CScriptObject& object) { object.Trace(m_text, true); }

}  // namespace kvq
