#pragma once

#include <string>

#include "script/values/script_type.h"

namespace kvq {

class CVariant;
class CCompiledExpression;

// One named argument of a command: a value (command values) or a compiled expression
// (command expressions), read alike by the argument readers.
class CNamedArgument {
 public:
  virtual ~CNamedArgument() = default;
  virtual bool IsExpression() const = 0;
  virtual const std::string& GetName() const = 0;
  virtual const CScriptType& GetType() const = 0;
  virtual const CVariant* GetValue() const = 0;                   // null for an expression
  virtual const CCompiledExpression* GetExpression() const = 0;  // null for a value
};

// A command name with its named arguments in order.
class CArgumentList {
 public:
  virtual ~CArgumentList() = default;
  virtual const std::string& GetName() const = 0;
  virtual int GetCount() const = 0;
  // No range test: callers pass 0 to GetCount() - 1.
  virtual const CNamedArgument& GetItem(int index) const = 0;
};

}  // namespace kvq
