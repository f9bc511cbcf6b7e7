/*
 * Gives a control its key focus settings and arrow-key targets together, leaving nodes of other
 * types unchanged.
 */
#include "script/runtime/key_focus_instruction.h"

#include "script/runtime/control_node.h"

namespace kvq {

void CKeyFocusInstruction::Apply(CNodeBase& node) const {
  if (!node.IsControl()) return;
  auto* control = dynamic_cast<CControlNode*>(&node);
  if (!control) return;
  control->SetKeyFocus(m_focusable, m_order);
  control->SetKeyTargets(m_left, m_right, m_up, m_down);
}

}  // namespace kvq
