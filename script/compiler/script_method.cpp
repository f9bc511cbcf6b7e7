#include "script/compiler/script_method.h"

#include "foundation/exception.h"

namespace kvq {

void CScriptMethod::AddParameter(const std::string& name, const CVariable& defaultValue) {
  m_parameters.push_back({name, defaultValue});
}

void CScriptMethod::CheckArguments(CScriptType& result, const std::vector<CScriptType>& argumentTypes) const {
  if (argumentTypes.size() != m_parameters.size()) throw CException_Operate();
  for (size_t i = 0; i < m_parameters.size(); ++i) {
    const CScriptType& declared = m_parameters[i].defaultValue.GetType();
    if (!declared.Is(kKindVariant) && !argumentTypes[i].Equals(declared)) throw CException_Operate();
  }
  result = m_resultType;
}

}  // namespace kvq
