#pragma once

#include <string>
#include <vector>

#include "script/values/script_type.h"
#include "script/values/variable_table.h"

namespace kvq {

// What expressions need of a struct's class while they compile: its member declarations and the
// type test of a call of one of its functions. The compiler's member table implements it, so the
// expression tree never depends on the program model.
class CStructDeclaration {
 public:
  virtual ~CStructDeclaration() = default;

  // The member variable declarations with their initial values.
  virtual const CVariableTable& GetDeclarations() const = 0;
  // False when the struct has no function of that name; otherwise the call's result type, with a
  // mismatch of the arguments thrown as CException_Operate.
  virtual bool CheckFunctionCall(const std::string& name, const std::vector<CScriptType>& argumentTypes,
                                 CScriptType& result) const = 0;
};

}  // namespace kvq
