#include "scene/tempo_action.h"

#include "scene/node_base.h"

namespace kvq {

CTempoAction::CTempoAction(uint32_t duration, double target, bool relative, EasingFunction easing)
    : CTweenAction<>(duration, easing, 1), m_target(target), m_relative(relative) {}

bool CTempoAction::Start(CNodeBase& node) {
  m_start = node.GetTempo();
  m_end = m_relative ? m_target + m_start : m_target;
  return true;
}

void CTempoAction::Update(CNodeBase& node, uint32_t ms) {
  node.SetTempo(AdvanceBetween(ms, m_start, m_end));
}

}  // namespace kvq
