#pragma once

#include <map>
#include <memory>
#include <string>

#include "script/values/struct_declaration.h"
#include "script/values/variable_table.h"

namespace kvq {

class CScriptMethod;

// The members of a compiled class, a nested class or a struct: its functions and its member
// variable declarations with their initial values.
class CMemberTable : public CStructDeclaration {
 public:
  CMemberTable();
  CMemberTable(const CMemberTable&) = delete;
  CMemberTable& operator=(const CMemberTable&) = delete;
  ~CMemberTable() override;

  // The function of that name, or null.
  const CScriptMethod* FindFunction(const std::string& name) const;
  // Stores an owned function under the name.
  void AddFunction(const std::string& name, std::unique_ptr<CScriptMethod> function);

  CVariableTable& GetDeclarations() { return m_declarations; }
  const CVariableTable& GetDeclarations() const override { return m_declarations; }
  bool CheckFunctionCall(const std::string& name, const std::vector<CScriptType>& argumentTypes,
                         CScriptType& result) const override;

 private:
  std::map<std::string, std::unique_ptr<CScriptMethod>> m_functions;
  CVariableTable m_declarations;
};

}  // namespace kvq
