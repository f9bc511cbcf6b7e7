#pragma once

#include <cstdint>
#include <string>

namespace kvq {

// The game's conditions and assignments over its variables, as integer
// expressions: @N is play variable N of the live play data, $N system
// variable N, GetConfig_IsUseEffect() the effect setting (1 or 0), and any
// other name reads 0. A condition holds when its value is nonzero. A change
// of a $N writes the system data at once.
class CGameConditionEvaluator {
 public:
  CGameConditionEvaluator() = default;
  virtual ~CGameConditionEvaluator() = default;

  // 0 also when text is left over after the expression.
  int32_t Evaluate(const std::string& text);
};

// The hooks: the address of @N or $N (an index above 1023 is an "Internal
// Error"), or null for other names; the value of a name; a call's result.
int32_t* GetGameVariableAddress(const std::string& name);
int32_t GetGameVariableValue(const std::string& name);
int32_t CallGameFunction(const std::string& name);

}  // namespace kvq
