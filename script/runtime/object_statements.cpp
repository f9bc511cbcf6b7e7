/*
 * Carries out the object commands by asking the running script object for the service each one
 * needs; a missing navigator or registry turns the statement into a no-op.
 */
#include "script/runtime/object_statements.h"

#include "scene/control_group.h"
#include "scene/focus_navigator.h"
#include "script/values/script_object.h"

namespace kvq {

void CSystemInstruction::Execute(CScriptObject& object) { object.PostCommand(m_command); }

void CFocusInstruction::Execute(CScriptObject& object) {
  CFocusNavigator* navigator = object.GetFocusNavigator();
  // A nested script node without an enclosing stage has no navigator, for example.
  if (!navigator) return;
  // Every alternative is found below the object's root, the later ones as well as the first.
  navigator->FocusByPath(object.GetRootNode(), m_path, CFocusNavigator::kRight);
}

void CSetControlGroupInstruction::Execute(CScriptObject& object) {
  if (CControlGroupRegistry* registry = object.GetControlGroupRegistry()) registry->SetControlGroup(GetGroups());
}

void CPushControlGroupInstruction::Execute(CScriptObject& object) {
  if (CControlGroupRegistry* registry = object.GetControlGroupRegistry()) registry->PushControlGroup(GetGroups());
}

void CPopControlGroupInstruction::Execute(CScriptObject& object) {
  // The statement holds nothing of the earlier push; the saved sets are the registry's.
  if (CControlGroupRegistry* registry = object.GetControlGroupRegistry()) registry->PopControlGroup();
}

}  // namespace kvq
