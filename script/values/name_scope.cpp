/*
 * Answers the names in an expression and carries it from text to value. Function names go to the
 * function resolver first and fall back to the built-in table, while variables and structs come
 * from the object scope alone. Compiling parses a tree, then CheckTree tests its type and wraps
 * it; a failure on the way gives an empty compiled expression and leaves what is known of the
 * reason in m_diagnosticText, which ExpressionFailureWords puts on one line.
 */
#include "script/values/name_scope.h"

#include <string>
#include <utility>

#include "foundation/exception.h"
#include "platform/sjis_utf8.h"
#include "script/values/builtin_functions.h"
#include "script/values/expression_parser.h"

namespace kvq {

void CNameScope::CallStructMethod(CVariant& result, CVariableTable& members, const std::string& className,
                                  const CFunctionCall& call) {
  // No built-in stands in for a struct function, so without a resolver there is nobody to ask.
  if (!m_functions) throw CException_Operate();
  m_functions->CallStructFunction(result, members, className, call);
}

void CNameScope::CallFunction(CVariant& result, const CFunctionCall& call) {
  // The resolver's function hides a built-in of the same name; ResolveBuiltin keeps the same order
  // while compiling.
  if (m_functions && m_functions->HasFunction(call.name)) {
    m_functions->CallFunction(result, call);
    return;
  }
  const CBuiltinTable<CNameScope>& builtins = GetBuiltinTable();
  if (!builtins.Find(call.name)) throw CException_Operate();
  builtins.Call(result, *this, call);
}

void CNameScope::CallResolved(CVariant& result, const CResolvedFunction& function, const CFunctionCall& call) {
  if (m_functions && m_functions->CallResolved(result, function, call)) return;
  CallFunction(result, call);
}

CScriptType CNameScope::GetCallResultType(const std::string& name, const std::vector<CScriptType>& argumentTypes) {
  if (m_functions) {
    CScriptType type = m_functions->GetCallType(name, argumentTypes);
    // kKindNone from the resolver counts as no answer, so the built-ins are asked; from them it is
    // the failure.
    if (type.GetKind() != kKindNone) return type;
  }
  CScriptType type = GetBuiltinTable().GetSignature(name, argumentTypes, nullptr);
  if (type.GetKind() == kKindNone) throw CException_Operate();
  return type;
}

bool CNameScope::HasFunction(const std::string& name, bool& flag) {
  // For a name the resolver has, GetSideEffect settles the answer and the built-ins are not asked.
  // When nobody knows the name, flag keeps its old value.
  if (m_functions && m_functions->HasFunction(name)) return m_functions->GetSideEffect(name, flag);
  const CBuiltinFunction<CNameScope>* builtin = GetBuiltinTable().Find(name);
  if (!builtin) return false;
  flag = builtin->HasSideEffect();
  return true;
}

CVariable* CNameScope::FindVariable(const std::string& name) {
  return m_variables ? m_variables->FindVariable(name) : nullptr;
}

CVariable* CNameScope::ResolveVariable(const std::string& name, CVariableSlot& slot) {
  // Cleared first, so that a failed lookup does not leave an earlier name's place in slot.
  slot = CVariableSlot();
  return m_variables ? m_variables->ResolveVariable(name, slot) : nullptr;
}

const CBuiltinFunction<CNameScope>* CNameScope::ResolveBuiltin(const std::string& name) {
  if (m_functions && m_functions->HasFunction(name)) return nullptr;
  return GetBuiltinTable().Find(name);
}

void CNameScope::CallBuiltin(CVariant& result, const CBuiltinFunction<CNameScope>& function,
                             const std::vector<CVariant>& arguments) {
  // Cleared before the arguments are read, so result must not be one of them.
  result.Clear();
  function.Invoke(result, *this, arguments);
}

const CStructDeclaration* CNameScope::FindStruct(const std::string& className) {
  return m_variables ? m_variables->FindStruct(className) : nullptr;
}

CCompiledExpression CNameScope::CompileExpression(CTokenSource& source, bool allowSingleQuoted) {
  CExpressionParser parser(allowSingleQuoted);
  std::unique_ptr<CExprNode> root = parser.Parse(&source);
  m_diagnosticText = parser.GetErrorText();
  if (!root) return CCompiledExpression();
  return CheckTree(std::move(root));
}

CCompiledExpression CNameScope::CompileExpressionText(const std::string& text, bool allowSingleQuoted) {
  CExpressionParser parser(allowSingleQuoted);
  std::unique_ptr<CExprNode> root = parser.ParseString(text);
  m_diagnosticText = parser.GetErrorText();
  if (!root) return CCompiledExpression();
  // The parser returns a tree even when text is left over: from "a + 1 b" it gives a + 1.
  // CompileExpression accepts that, since its source may go on; here the tree is dropped and the
  // text joins the diagnostic.
  if (parser.GetErrorCode() == CExpressionParser::kErrorIncomplete) {
    m_diagnosticText += "\n" + text;
    return CCompiledExpression();
  }
  return CheckTree(std::move(root));
}

CCompiledExpression CNameScope::CheckTree(std::unique_ptr<CExprNode> root) {
  CCompiledExpression checked;
  try {
    // The type is found before root is moved, because the handler below still prints the tree when
    // the test throws.
    const CScriptType type = root->ResultType(*this);
    checked = CCompiledExpression(type, std::move(root));
  } catch (const CException_Internal&) {
    throw;  // a box has ended the program
  } catch (const CException& e) {
    m_diagnosticText = root->ToText() + "\n" + e.GetMessage() + e.GetReason();
  }
  // Called after a failed test as well, with checked empty.
  if (m_variables) m_variables->OnTreeChecked(checked);
  return checked;
}

CVariant CNameScope::Evaluate(const CCompiledExpression& expression) {
  const CExprNode* root = expression.GetRoot();
  if (!root) return CVariant();
  // An int or bool tree is computed straight as a plain value; the general path needs TakeValue
  // because its result may refer to a variable.
  if (root->GivesInt()) return MakeIntVariant(root->EvaluateInt(*this));
  if (root->GivesBool()) return MakeBoolVariant(root->EvaluateBool(*this));
  return root->Evaluate(*this).TakeValue();
}

CVariant CNameScope::EvaluateFor(CScriptObject& object, const CCompiledExpression& expression) {
  CVariant value = Evaluate(expression);
  if (value.GetKind() == kKindNone) object.RefuseMissingValue();
  return value;
}

// A diagnostic of "f(1)", a line break and an empty message becomes "f(1): " and is trimmed to
// "f(1)", so no colon is left hanging.
std::string ExpressionFailureWords(const CNameScope& scope) {
  std::string why = SjisToUtf8(scope.GetDiagnosticText());
  // Its lines: the expression as read, and what was refused in it when that is known.
  for (size_t at = why.find('\n'); at != std::string::npos; at = why.find('\n', at)) why.replace(at, 1, ": ");
  while (!why.empty() && (why.back() == ' ' || why.back() == ':')) why.pop_back();
  return why.empty() ? "the expression was not understood" : "the expression was not understood: " + why;
}

}  // namespace kvq
