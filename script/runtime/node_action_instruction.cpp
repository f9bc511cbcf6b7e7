#include "script/runtime/node_action_instruction.h"

#include "scene/node_base.h"
#include "script/values/script_object.h"

namespace kvq {

void DeliverToNode(CNodeBase& node, CInstruction& instruction) {
  if (auto* object = dynamic_cast<CScriptObject*>(&node)) {
    object->Execute(instruction);
    return;
  }
  if (auto* carrier = dynamic_cast<CActionInstruction*>(&instruction)) node.AttachAction(carrier->GetAction());
}

}  // namespace kvq
