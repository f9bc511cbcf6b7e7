#include "script/compiler/declare_local_instruction.h"

#include "script/values/scope_stack.h"
#include "script/values/script_object.h"
#include "script/values/variable_table.h"

namespace kvq {

void CDeclareLocalInstruction::Execute(CScriptObject& object) {
  CVariable variable(m_type);
  if (m_initial.GetRoot()) variable.GetValue() = object.Evaluate(m_initial);
  object.GetScopeStack().DeclareSlot(m_slot, m_name, variable);
}

}  // namespace kvq
