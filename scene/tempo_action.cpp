/*
 * Connects a value tween to a node's tempo: ReadValue gets the current tempo and WriteValue sets
 * it, while EndFrom works out the end value.
 */
#include "scene/tempo_action.h"

#include "scene/node_base.h"

namespace kvq {

CTempoAction::CTempoAction(uint32_t duration, double target, bool relative, EasingFunction easing)
    : CValueTweenAction(duration, easing), m_target(target), m_relative(relative) {}

double CTempoAction::ReadValue(CNodeBase& node) const { return node.GetTempo(); }

void CTempoAction::WriteValue(CNodeBase& node, double value) const { node.SetTempo(value); }

}  // namespace kvq
