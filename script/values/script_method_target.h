#pragma once

#include "script/values/function_call.h"

namespace kvq {

// A value whose script methods (written after a dot) are called by name.
class CScriptMethodTarget {
 public:
  virtual ~CScriptMethodTarget() = default;
  // A method the value does not have leaves the result an empty value.
  virtual void CallMethod(CVariant& result, const CFunctionCall& call) = 0;
};

}  // namespace kvq
