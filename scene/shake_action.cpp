/*
 * Holds a node at a base position plus a random offset that changes once per interval. Start
 * records the base, Update writes base plus offset on each call, and Detach writes the base back.
 */
#include "scene/shake_action.h"

#include <algorithm>

#include "foundation/runtime_random.h"
#include "scene/node_base.h"

namespace kvq {
namespace {

// An offset in -(a / 2)..(a - a / 2), drawn again while it repeats the last one, ten draws at most.
int32_t DrawOffset(int32_t amplitude, int32_t last) {
  int32_t offset = last;
  // With amplitude 0 each draw gives 0 again, so the limit of ten is what ends the loop.
  for (int draw = 0; draw < 10 && offset == last; ++draw) {
    offset = static_cast<int32_t>(kvq::rand() % (int64_t{amplitude} + 1) - amplitude / 2);
  }
  return offset;
}

}  // namespace

CShakeAction::CShakeAction(int32_t amplitudeX, int32_t amplitudeY, int32_t interval)
    : m_amplitudeX(std::max(amplitudeX, 0)), m_amplitudeY(std::max(amplitudeY, 0)), m_interval(std::max(interval, 1)) {}

bool CShakeAction::Start(CNodeBase& node) {
  const CDoublePoint base = node.GetPosition();
  m_baseX = base.x;
  m_baseY = base.y;
  // A full interval counts as elapsed already, so the first Update draws an offset at once.
  m_elapsed = m_interval;
  m_offsetX = 0;
  m_offsetY = 0;
  return true;
}

void CShakeAction::Update(CNodeBase& node, uint32_t ms) {
  m_elapsed = static_cast<int32_t>(std::min<int64_t>(int64_t{m_elapsed} + ms, INT32_MAX));
  if (m_elapsed >= m_interval) {
    // A long step still draws only once and keeps the remainder: 50 + 120 at interval 50 leaves
    // 20.
    m_elapsed %= m_interval;
    m_offsetX = DrawOffset(m_amplitudeX, m_offsetX);
    m_offsetY = DrawOffset(m_amplitudeY, m_offsetY);
  }
  node.SetPosition(m_baseX + m_offsetX, m_baseY + m_offsetY);
}

void CShakeAction::Detach(CNodeBase& node) {
  node.SetPosition(m_baseX, m_baseY);
  CMoveActionBase::Detach(node);
}

}  // namespace kvq
