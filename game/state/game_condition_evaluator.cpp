/*
 * Connects the general expression evaluator to the game's variables and settings. A variable's
 * first character picks the live play data or the system data, and the digits behind it pick the
 * element. The evaluator gets pointers into those arrays, so an assignment changes the records
 * directly, and changed system data is saved after each evaluation.
 */
#include "game/state/game_condition_evaluator.h"

#include <string>

#include "foundation/error_detail.h"
#include "game/state/expression_evaluator.h"
#include "game/state/game_config.h"
#include "game/state/game_records.h"
#include "game/state/play_data.h"
#include "script/values/script_errors.h"

namespace kvq {
namespace {

constexpr int kGameConditionEvaluatorFile = 30056;
constexpr int kLinePlayIndex = 34;
constexpr int kLineSystemIndex = 44;

// The digits after the first character; none gives 0. An index past the
// arrays is an impossible state of the condition's author.
size_t VariableIndex(const std::string& name, int line) {
  size_t index = 0;
  // "@12" gives 1, then 1 * 10 + 2 = 12. Reading stops at the first other character, so "@12x" is
  // 12 too.
  for (size_t i = 1; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
    index = index * 10 + static_cast<size_t>(name[i] - '0');
    // Tested after each digit, so a long run of digits is stopped before the index can overflow.
    if (index >= kPlayIntCount) {
      NoteErrorDetail(QuoteForDetail(name) + " is past " + name.substr(0, 1) + std::to_string(kPlayIntCount - 1) +
                      ": the variables are " + name.substr(0, 1) + "0 to " + name.substr(0, 1) +
                      std::to_string(kPlayIntCount - 1));
      RaiseScriptInternalError(kGameConditionEvaluatorFile, line);
    }
  }
  return index;
}

}  // namespace

int32_t* GetGameVariableAddress(const std::string& name) {
  if (name.empty()) return nullptr;
  if (name[0] == '@') return &LivePlayData().GetInts()[VariableIndex(name, kLinePlayIndex)];
  if (name[0] == '$') return &SystemData().GetInts()[VariableIndex(name, kLineSystemIndex)];
  return nullptr;
}

int32_t GetGameVariableValue(const std::string& name) {
  const int32_t* address = GetGameVariableAddress(name);
  // Names without an address, such as those starting with "#", read as 0.
  return address != nullptr ? *address : 0;
}

int32_t CallGameFunction(const std::string& name) {
  if (name == "GetConfig_IsUseEffect") return GameConfig().IsUseEffect() ? 1 : 0;
  return 0;
}

int32_t CGameConditionEvaluator::Evaluate(const std::string& text) {
  CExpressionEvaluator evaluator;
  evaluator.SetVariablePrefixes("$@#");
  evaluator.SetAddressHook(GetGameVariableAddress);
  evaluator.SetValueHook(GetGameVariableValue);
  evaluator.SetCallHook(CallGameFunction);
  const int32_t value = evaluator.Evaluate(text);
  // The result can be ignored because data that failed to save still counts as changed.
  SaveSystemDataIfChanged();
  return value;
}

}  // namespace kvq
