/*
 * Finds the action inside an instruction and delivers instructions to single nodes.
 */
#include "script/runtime/node_action_instruction.h"

#include "scene/node_base.h"
#include "script/compiler/action_instruction.h"
#include "script/values/script_object.h"

namespace kvq {

const CAction* CarriedAction(const CInstruction& instruction) {
  if (const auto* motion = dynamic_cast<const CActionInstruction*>(&instruction)) return &motion->GetAction();
  return nullptr;
}

void DeliverToNode(CNodeBase& node, CInstruction& instruction) {
  // This test comes first so that a node running scripts executes even an action instruction
  // itself, instead of having the action attached directly.
  if (auto* object = dynamic_cast<CScriptObject*>(&node)) {
    object->Execute(instruction);
    return;
  }
  if (const CAction* action = CarriedAction(instruction)) node.AttachAction(*action);
}

}  // namespace kvq
