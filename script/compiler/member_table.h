#pragma once

#include <map>
#include <memory>
#include <string>

#include "script/values/variable_table.h"

namespace kvq {

class CScriptMethod;

// The members of a compiled class, a nested class or a struct: its functions and its member
// variable declarations with their initial values.
class CMemberTable {
 public:
  CMemberTable();
  CMemberTable(const CMemberTable&) = delete;
  CMemberTable& operator=(const CMemberTable&) = delete;
  virtual ~CMemberTable();

  // The function of that name, or null.
  const CScriptMethod* FindFunction(const std::string& name) const;
  // Stores an owned function under the name.
  void AddFunction(const std::string& name, std::unique_ptr<CScriptMethod> function);

  CVariableTable& GetDeclarations() { return m_declarations; }
  const CVariableTable& GetDeclarations() const { return m_declarations; }

 private:
  std::map<std::string, std::unique_ptr<CScriptMethod>> m_functions;
  CVariableTable m_declarations;
};

}  // namespace kvq
