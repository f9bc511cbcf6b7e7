/*
 * Passes a departing action's group to the node's stage, if it has one.
 */
#include "scene/action.h"

#include "scene/node_base.h"
#include "script/values/script_object.h"

namespace kvq {

void CAction::Detach(CNodeBase& node) {
  if (CScriptObject* stage = node.GetStage()) stage->OnActionFinished(GetGroup());
}

}  // namespace kvq
