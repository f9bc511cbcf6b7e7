#pragma once

#include <memory>
#include <string>
#include <vector>

#include "script/values/argument_list.h"
#include "script/values/compiled_expression.h"

namespace kvq {

class CCommandValue;
class CScriptObject;

// A named parameter whose value is a compiled expression, evaluated when the command runs.
class CNamedExpressionParam : public CNamedArgument {
 public:
  CNamedExpressionParam(std::string name, CCompiledExpression expression)
      : m_name(std::move(name)), m_expression(std::move(expression)) {}

  bool IsExpression() const override { return true; }
  const std::string& GetName() const override { return m_name; }
  const CScriptType& GetType() const override { return m_expression.GetType(); }
  const CVariant* GetValue() const override { return nullptr; }
  const CCompiledExpression* GetExpression() const override { return &m_expression; }

 private:
  std::string m_name;
  CCompiledExpression m_expression;
};

// A command call as compiled, Name(p=expression, ...): read like a command value, and evaluated
// into one against the object on whose behalf it runs. Copies share the expressions' trees.
class CCommandExpression : public CArgumentList {
 public:
  CCommandExpression() = default;
  explicit CCommandExpression(std::string name) : m_name(std::move(name)) {}
  CCommandExpression(const CCommandExpression& other);
  CCommandExpression& operator=(const CCommandExpression& other);
  ~CCommandExpression() override = default;

  // Appends after the last parameter; names are not tested for uniqueness.
  void AddParam(const std::string& name, const CCompiledExpression& expression);
  void ClearParams() { m_params.clear(); }

  const std::string& GetName() const override { return m_name; }
  int GetCount() const override { return static_cast<int>(m_params.size()); }
  const CNamedArgument& GetItem(int index) const override { return *m_params[static_cast<size_t>(index)]; }

  // The result takes the name and, in order, each parameter's value in the evaluator's names.
  // A value without a type is an internal error; exceptions of an evaluation pass through and
  // leave the parameters evaluated so far.
  void Evaluate(CCommandValue& result, CScriptObject& evaluator) const;

 private:
  std::string m_name;
  // Held by pointer so that an argument handed out stays where it is while parameters are added.
  std::vector<std::unique_ptr<CNamedExpressionParam>> m_params;
};

}  // namespace kvq
