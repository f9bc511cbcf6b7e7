/*
 * Sends the stored command down the stored path; an object without a root node ignores it.
 */
#include "script/runtime/request_instruction.h"

#include "scene/node_base.h"
#include "script/values/script_object.h"

namespace kvq {

void CRequestInstruction::Execute(CScriptObject& object) {
  if (CNodeBase* root = object.GetRootNode()) root->SendCommandByPath(m_path, m_command);
}

}  // namespace kvq
