/*
 * Wraps node actions as script instructions and, when one runs, unwraps it and attaches its action
 * to the named nodes.
 */
#include "script/compiler/action_instruction.h"

#include "scene/node_base.h"
#include "script/compiler/script_method.h"

namespace kvq {

bool AttachActionInstruction(CNodeBase& root, const std::string& target, const CInstruction& instruction) {
  // The cast tells action carriers from other instructions, which are left for the caller to
  // handle.
  const auto* carrier = dynamic_cast<const CActionInstruction*>(&instruction);
  if (!carrier) return false;
  root.AttachActionByPath(target, carrier->GetAction());
  return true;
}

void AppendActionInstruction(CScriptMethod& method, const std::string& target, std::unique_ptr<CAction> action) {
  method.AppendTargetInstruction(target, std::make_unique<CActionInstruction>(std::move(action)));
}

}  // namespace kvq
