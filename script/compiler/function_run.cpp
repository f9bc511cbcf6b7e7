/*
 * Settles once, when a run starts, whether its expressions are evaluated in a name scope of its
 * own or through the object; afterwards both evaluation methods only test m_names.
 */
#include "script/compiler/function_run.h"

#include "script/values/script_object.h"

namespace kvq {

CFunctionRun::CFunctionRun(CScriptObject& object) : m_object(object) {
  CObjectScope* variables = nullptr;
  CFunctionResolver* functions = nullptr;
  if (object.LendNames(variables, functions)) m_names.emplace(variables, functions);
}

CVariant CFunctionRun::Evaluate(const CCompiledExpression& expression) {
  if (!m_names) return m_object.Evaluate(expression);
  return m_names->EvaluateFor(m_object, expression);
}

bool CFunctionRun::EvaluateForEffectElsewhere(const CCompiledExpression& expression) {
  if (!m_names) return m_object.Evaluate(expression).GetKind() != kKindNone;
  // With a name scope, this is reached only after the scope's own attempt answered false, so the
  // expression is not evaluated a second time.
  m_object.RefuseMissingValue();
  return false;
}

}  // namespace kvq
