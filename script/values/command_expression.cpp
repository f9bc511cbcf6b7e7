/*
 * Turns a compiled command call into a plain command value: Evaluate renames the result, then has
 * one script object evaluate the parameter expressions in order and appends each value under its
 * parameter's name. Copies own parameter objects of their own.
 */
#include "script/values/command_expression.h"

#include "script/values/script_object.h"
#include "script/values/command_value.h"
#include "script/values/script_errors.h"

namespace kvq {

namespace {

constexpr int kCommandExpressionFile = 20622;
// Fixed report lines of this file.
constexpr int kLineCommandNoValue = 1;

}  // namespace

CCommandExpression::CCommandExpression(const CCommandExpression& other) : m_name(other.m_name) {
  m_params.reserve(other.m_params.size());
  for (const auto& param : other.m_params) m_params.push_back(std::make_unique<CNamedExpressionParam>(*param));
}

CCommandExpression& CCommandExpression::operator=(const CCommandExpression& other) {
  if (this != &other) {
    // The copy is finished before this object is touched, so a failed allocation leaves the old
    // name and parameters in place.
    CCommandExpression copy(other);
    m_name = std::move(copy.m_name);
    m_params = std::move(copy.m_params);
  }
  return *this;
}

void CCommandExpression::AddParam(const std::string& name, const CCompiledExpression& expression) {
  m_params.push_back(std::make_unique<CNamedExpressionParam>(name, expression));
}

void CCommandExpression::Evaluate(CCommandValue& result, CScriptObject& evaluator) const {
  result = CCommandValue(m_name);
  for (const auto& param : m_params) {
    // The value is tested before it is appended, so the result never receives a parameter without
    // a type.
    const CVariant value = evaluator.Evaluate(*param->GetExpression());
    if (value.GetKind() == kKindNone) RaiseScriptInternalError(kCommandExpressionFile, kLineCommandNoValue);
    result.AddParam(param->GetName(), value);
  }
}

}  // namespace kvq
