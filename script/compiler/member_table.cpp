#include "script/compiler/member_table.h"

#include <utility>

#include "script/compiler/script_method.h"

namespace kvq {

CMemberTable::CMemberTable() = default;

CMemberTable::~CMemberTable() = default;

const CScriptMethod* CMemberTable::FindFunction(const std::string& name) const {
  const auto it = m_functions.find(name);
  return it == m_functions.end() ? nullptr : it->second.get();
}

bool CMemberTable::CheckFunctionCall(const std::string& name, const std::vector<CScriptType>& argumentTypes,
                                     CScriptType& result) const {
  const CScriptMethod* function = FindFunction(name);
  if (!function) return false;
  function->CheckArguments(result, argumentTypes);
  return true;
}

void CMemberTable::AddFunction(const std::string& name, std::unique_ptr<CScriptMethod> function) {
  m_functions[name] = std::move(function);
}

}  // namespace kvq
