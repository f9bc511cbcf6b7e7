/*
 * Runs the life of a timed draw effect on its node: Start binds it, Update advances the tween and
 * marks the node dirty when the value has moved, and Detach unbinds it again.
 */
#include "scene/timed_draw_effect.h"

#include "scene/node_base.h"
#include "script/values/script_errors.h"

namespace kvq {

CTimedDrawEffect::CTimedDrawEffect(uint32_t time, double begin, double end, EasingFunction curve, int fileCode,
                                   int line)
    : CTweenAction(time, curve, 1), m_time(time), m_curve(curve), m_begin(begin), m_end(end) {
  // Written as a negated conjunction so that a NaN begin or end, which fails every comparison, is
  // refused too.
  if (!(begin >= 0.0 && begin <= 1.0 && end >= 0.0 && end <= 1.0)) RaiseScriptInternalError(fileCode, line);
}

CTimedDrawEffect::CTimedDrawEffect(const CTimedDrawEffect& other)
    : CTweenAction(other.m_time, other.m_curve, 1),
      m_time(other.m_time),
      m_curve(other.m_curve),
      m_begin(other.m_begin),
      m_end(other.m_end) {}

bool CTimedDrawEffect::Start(CNodeBase& node) {
  // A fresh copy holds no node: only a node it really held hears that it left.
  if (m_node) Detach(*m_node);
  m_node = &node;
  m_lastValue = FirstLastValue();
  OnStart();
  node.SetDirtyFlag();
  return true;
}

void CTimedDrawEffect::Detach(CNodeBase& node) {
  // The hook runs while m_node is still set, so a subclass can still reach its node through
  // GetNode here.
  OnDetach();
  m_node = nullptr;
  CDrawEffect::Detach(node);
}

void CTimedDrawEffect::Update(CNodeBase& node, uint32_t ms) {
  Tween().Advance(ms);
  const double value = GetValue();
  if (value != m_lastValue) {
    node.SetDirtyFlag();
    m_lastValue = value;
  } else if (RedrawsUnchanged(value)) {
    node.SetDirtyFlag();
  }
}

}  // namespace kvq
