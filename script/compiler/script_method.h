#pragma once

#include <string>
#include <vector>

#include "script/values/script_type.h"
#include "script/values/variable_table.h"

namespace kvq {

// A declared parameter: its name and its default (declared type and default value).
struct CMethodParameter {
  std::string name;
  CVariable defaultValue;
};

// A method, motion or function of a compiled class.
class CScriptMethod {
 public:
  CScriptMethod() = default;
  CScriptMethod(const CScriptMethod&) = delete;
  CScriptMethod& operator=(const CScriptMethod&) = delete;
  virtual ~CScriptMethod() = default;

  void AddParameter(const std::string& name, const CVariable& defaultValue);
  // Void (300) until a function declares another.
  void SetResultType(const CScriptType& type) { m_resultType = type; }
  const CScriptType& GetResultType() const { return m_resultType; }

  // The compile-time test of a call of this function: as many arguments as parameters, each of
  // its parameter's type unless that parameter is variant. Gives the result type; a mismatch
  // throws CException_Operate.
  void CheckArguments(CScriptType& result, const std::vector<CScriptType>& argumentTypes) const;

 private:
  std::vector<CMethodParameter> m_parameters;
  CScriptType m_resultType{kKindVoid};
};

}  // namespace kvq
