#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "script/values/struct_declaration.h"
#include "script/values/variable_table.h"

namespace kvq {

class CCodeEntry;
class CScriptMethod;

// The members of a compiled class, a nested class or a struct: methods and motions, functions
// and member variable declarations with their initial values. Names are case-sensitive and kept
// in byte order.
class CMemberTable : public CStructDeclaration {
 public:
  using MethodMap = std::map<std::string, std::unique_ptr<CScriptMethod>>;

  CMemberTable();
  CMemberTable(const CMemberTable&) = delete;
  // Unless it is this table: cleared, then a copy of every method and function of the other
  // under the same names, and its declarations.
  CMemberTable& operator=(const CMemberTable& other);
  ~CMemberTable() override;

  bool HasMethod(const std::string& name) const { return m_methods.count(name) != 0; }
  // The method or motion of that name, or null.
  const CScriptMethod* GetMethod(const std::string& name) const;
  // Stores an owned method under the name; one of the same name is replaced.
  void AddMethod(const std::string& name, std::unique_ptr<CScriptMethod> method);
  // The function of that name, or null.
  const CScriptMethod* FindFunction(const std::string& name) const;
  // Stores an owned function under the name; one of the same name is replaced.
  void AddFunction(const std::string& name, std::unique_ptr<CScriptMethod> function);
  const MethodMap& GetMethods() const { return m_methods; }
  const MethodMap& GetFunctions() const { return m_functions; }

  CVariableTable& GetDeclarations() { return m_declarations; }
  const CVariableTable& GetDeclarations() const override { return m_declarations; }
  bool CheckFunctionCall(const std::string& name, const std::vector<CScriptType>& argumentTypes,
                         CScriptType& result) const override;

  // Deletes every method and function and empties the declarations.
  void Clear();
  // The entry of the named method at the index; null past its end. A name that is no method is
  // an internal error.
  const CCodeEntry* GetCodeEntry(const std::string& methodName, int32_t index) const;

 private:
  MethodMap m_methods;
  MethodMap m_functions;
  CVariableTable m_declarations;
};

}  // namespace kvq
