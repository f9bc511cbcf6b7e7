#pragma once

#include <optional>

#include "script/values/compiled_expression.h"
#include "script/values/name_scope.h"
#include "script/values/variant.h"

namespace kvq {

class CScriptObject;

// One run of a function body on an object. Where the object lends its names, the run opens one
// name scope over them for the whole body and its statements evaluate there, without a call
// through the object and without building values that nobody reads; elsewhere every expression
// goes through the object's Evaluate.
class CFunctionRun {
 public:
  explicit CFunctionRun(CScriptObject& object);
  CFunctionRun(const CFunctionRun&) = delete;
  CFunctionRun& operator=(const CFunctionRun&) = delete;

  CScriptObject& GetObject() const { return m_object; }
  // The run evaluates in its own scope, and runs the statements that allow it itself.
  bool IsDirect() const { return m_names.has_value(); }
  // The scope of a direct run.
  CNameScope& GetNames() { return *m_names; }

  // The value as the object's Evaluate gives it.
  CVariant Evaluate(const CCompiledExpression& expression);
  // Evaluates for the effect alone; false, after the object's refusal, for a value without a
  // type (as Evaluate would give it).
  bool EvaluateForEffect(const CCompiledExpression& expression) {
    if (m_names && m_names->EvaluateForEffect(expression)) return true;
    return EvaluateForEffectElsewhere(expression);
  }

 private:
  // Through the object's Evaluate, or the refusal of a value without a type.
  bool EvaluateForEffectElsewhere(const CCompiledExpression& expression);

  CScriptObject& m_object;
  std::optional<CNameScope> m_names;
};

}  // namespace kvq
