#pragma once

#include <memory>

#include "script/values/expr_node.h"
#include "script/values/script_type.h"

namespace kvq {

// A type-tested expression: its result type and its tree. Copies share the tree, which dies
// with the last copy; an empty compiled expression (no tree) is how compiling reports failure.
class CCompiledExpression {
 public:
  CCompiledExpression() = default;
  CCompiledExpression(const CScriptType& type, std::unique_ptr<CExprNode> root)
      : m_type(type), m_root(std::move(root)) {}

  const CScriptType& GetType() const { return m_type; }
  // The tree, or null for an empty compiled expression.
  const CExprNode* GetRoot() const { return m_root.get(); }
  bool IsConstant() const { return m_root->IsConstant(); }

 private:
  CScriptType m_type;
  std::shared_ptr<const CExprNode> m_root;
};

}  // namespace kvq
