#include "script/compiler/action_instruction.h"

#include "scene/node_base.h"

namespace kvq {

bool AttachActionInstruction(CNodeBase& root, const std::string& target, const CInstruction& instruction) {
  const auto* carrier = dynamic_cast<const CActionInstruction*>(&instruction);
  if (!carrier) return false;
  root.AttachActionByPath(target, carrier->GetAction());
  return true;
}

}  // namespace kvq
