#include "script/compiler/declare_local_instruction.h"

#include "script/compiler/function_run.h"
#include "script/values/scope_stack.h"
#include "script/values/script_object.h"

namespace kvq {

template <typename Evaluator>
void CDeclareLocalInstruction::Declare(CScopeStack& scopes, Evaluator evaluate) const {
  CVariable variable(m_fresh);
  if (m_initial.GetRoot()) variable.GetValue() = evaluate(m_initial);
  scopes.DeclareSlot(m_slot, m_name, variable);
}

void CDeclareLocalInstruction::Execute(CScriptObject& object) {
  Declare(object.GetScopeStack(), [&object](const CCompiledExpression& initial) { return object.Evaluate(initial); });
}

int32_t CDeclareLocalInstruction::RunInFunction(CFunctionRun& run, int32_t pc) const {
  Declare(run.GetObject().GetScopeStack(), [&run](const CCompiledExpression& initial) { return run.Evaluate(initial); });
  return pc;
}

}  // namespace kvq
