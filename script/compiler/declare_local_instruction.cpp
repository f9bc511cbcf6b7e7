/*
 * Builds a local variable from a stored fresh one, gives it the value of its initial expression if
 * it has one, and puts it in its numbered slot of the object's scope stack. Both ways of running
 * share one template and differ only in who evaluates the expression: the object, or the current
 * function run.
 */
#include "script/compiler/declare_local_instruction.h"

#include "script/compiler/function_run.h"
#include "script/values/scope_stack.h"
#include "script/values/script_errors.h"
#include "script/values/script_object.h"
#include "script/values/variant.h"

namespace kvq {

namespace {
constexpr int kDeclareLocalFile = 20327;
constexpr int kLineInitialNoValue = 1;
}  // namespace

template <typename Evaluator>
void CDeclareLocalInstruction::Declare(CScopeStack& scopes, Evaluator evaluate) const {
  // A copy, because the same instruction can run again, as in a loop, and must start from the
  // unchanged m_fresh each time.
  CVariable variable(m_fresh);
  if (m_initial.GetRoot()) {
    CVariant value = evaluate(m_initial);
    // A value-less initial value is the declaration's own fault, not the assignment's.
    if (value.GetKind() == kKindNone) RaiseScriptInternalError(kDeclareLocalFile, kLineInitialNoValue);
    variable.GetValue() = value;
  }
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
