#pragma once

#include <string>
#include <vector>

#include "foundation/token_source.h"
#include "script/values/script_object.h"
#include "script/values/compiled_expression.h"
#include "script/values/builtin_table.h"
#include "script/values/function_call.h"
#include "script/values/scope_stack.h"
#include "script/values/script_type.h"
#include "script/values/variant.h"

namespace kvq {

class CVariable;
class CVariableTable;

// The surroundings in which an expression is compiled or evaluated: the variables and structs
// of an owner's CObjectScope, the functions of its CFunctionResolver, and, for every name that
// the resolver leaves unanswered, the built-in functions. Made on the stack for one compilation
// or evaluation; it does not own its resolvers.
class CNameScope {
 public:
  // Either resolver may be null: without variables no variable or struct can be named; without
  // functions only the built-ins are called.
  CNameScope(CObjectScope* variables, CFunctionResolver* functions)
      : m_variables(variables), m_functions(functions), m_locals(variables ? variables->GetLocalSlots() : nullptr) {}
  CNameScope(const CNameScope&) = delete;
  CNameScope& operator=(const CNameScope&) = delete;
  virtual ~CNameScope() = default;

  // The resolver's struct function; without a function resolver CException_Operate.
  virtual void CallStructMethod(CVariant& result, CVariableTable& members, const std::string& className,
                                const CFunctionCall& call);
  // The resolver's function, else the built-in of that name; a name nobody knows throws
  // CException_Operate.
  virtual void CallFunction(CVariant& result, const CFunctionCall& call);
  // The resolver's script function for the name, settled while compiling; empty when none.
  CResolvedFunction ResolveFunction(const std::string& name) {
    return m_functions ? m_functions->ResolveFunction(name) : CResolvedFunction();
  }
  // Calls a settled function where the resolver still runs its table, else the call by name.
  void CallResolved(CVariant& result, const CResolvedFunction& function, const CFunctionCall& call);
  // The call's result type from the resolver, else from the built-ins; a name nobody knows, or
  // arguments that do not fit, throw CException_Operate.
  virtual CScriptType GetCallResultType(const std::string& name, const std::vector<CScriptType>& argumentTypes);
  // Whether anybody knows the function; when so, flag is set to its side-effect flag.
  virtual bool HasFunction(const std::string& name, bool& flag);
  virtual CVariable* FindVariable(const std::string& name);
  // Settles where a name's variable lives (while compiling); null when nobody knows the name.
  CVariable* ResolveVariable(const std::string& name, CVariableSlot& slot);
  // The locals that settled slots reach in this scope; null where the object reaches them.
  CScopeStack* GetLocalSlots() const { return m_locals; }
  // The variable at a settled place (while running); null when there is none.
  CVariable* GetSlotVariable(const CVariableSlot& slot) {
    if (slot.place == CVariableSlot::kLocal && m_locals) return m_locals->GetSlot(slot.index);
    return m_variables ? m_variables->GetSlotVariable(slot) : nullptr;
  }
  // The built-in a call names when the resolver does not know the name (while compiling), or null.
  const CBuiltinFunction<CNameScope>* ResolveBuiltin(const std::string& name);
  // Calls a built-in settled when compiling.
  void CallBuiltin(CVariant& result, const CBuiltinFunction<CNameScope>& function, const std::vector<CVariant>& arguments);
  virtual const CStructDeclaration* FindStruct(const std::string& className);

  // One expression read from the source and type-tested here; the source is left at the first
  // token after the expression. Empty on failure.
  CCompiledExpression CompileExpression(CTokenSource& source, bool allowSingleQuoted);
  // The whole text must be one expression; empty on failure. An empty text is reported by the
  // parser, whose box ends the program.
  CCompiledExpression CompileExpressionText(const std::string& text, bool allowSingleQuoted);
  // Type-tests a tree; a failed test gives an empty compiled expression and a diagnostic text.
  CCompiledExpression CheckTree(std::unique_ptr<CExprNode> root);
  // A value of its own (a deep copy of what a reference names). Evaluation failures pass
  // through; an empty compiled expression gives an empty value.
  CVariant Evaluate(const CCompiledExpression& expression);
  // As Evaluate, for an object whose names these are: a value without a type goes to the
  // object's RefuseMissingValue before it is answered.
  CVariant EvaluateFor(CScriptObject& object, const CCompiledExpression& expression);
  // Evaluates for the effect alone (a statement's expression); false for a value without a type.
  bool EvaluateForEffect(const CCompiledExpression& expression) {
    const CExprNode* root = expression.GetRoot();
    return root && root->EvaluateForEffect(*this);
  }

  // Why the last compilation in this scope failed or stopped early.
  const std::string& GetDiagnosticText() const { return m_diagnosticText; }

 private:
  CObjectScope* m_variables;
  CFunctionResolver* m_functions;
  CScopeStack* m_locals;
  std::string m_diagnosticText;
};

// For a game maker's report: that the scope's last expression was not understood, and why when
// the scope knows (UTF-8).
std::string ExpressionFailureWords(const CNameScope& scope);

}  // namespace kvq
