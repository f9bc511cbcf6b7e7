/*
 * Turns a node's angle in two ways. The tween action supplies only the reading and writing of the
 * angle and the rules for its target, and leaves the timing to its base. The directive action
 * keeps its own clock and steps the angle towards the path direction in fixed ticks.
 */
#include "scene/rotate_action.h"

#include <cmath>

#include "scene/node_base.h"
#include "scene/target_check.h"

namespace kvq {
namespace {

constexpr int kRotateActionFile = 20242;
constexpr CTargetRefusals kRotateStart{kRotateActionFile, 71, 75};
constexpr CTargetRefusals kRotateCheck{kRotateActionFile, 41, 45};

}  // namespace

CRotateAction::CRotateAction(uint32_t duration, const CVariant& target, bool relative, EasingFunction easing)
    : CTargetTweenAction(duration, easing, target, relative, {true, true, 3.6}, kRotateStart) {}

void CRotateAction::CheckValue(const CVariant& value) { CheckNumberOrWord(value, IsIntact, kRotateCheck); }

double CRotateAction::ReadValue(CNodeBase& node) const { return node.GetAngle(); }

void CRotateAction::WriteValue(CNodeBase& node, double value) const { node.SetAngle(value); }

// One tick is a hundredth of a second, so 90 degrees per second gives a limit of 0.9.
CRotateDirectiveAction::CRotateDirectiveAction(double offset, bool immediate, double rate)
    : m_immediate(immediate), m_offset(offset), m_limit(rate * 0.01) {}

bool CRotateDirectiveAction::Start(CNodeBase& /*node*/) {
  m_timeToSpend = 0;
  return true;
}

void CRotateDirectiveAction::Update(CNodeBase& node, uint32_t ms) {
  const double target = node.GetPathDirection() + m_offset;
  if (m_immediate) {
    node.SetAngle(target);
    return;
  }
  if (std::fabs(m_limit) < 0x1p-23) return;
  double angle = node.GetAngle();
  m_timeToSpend += ms;
  // The comparison is strict: 25 ms spend two ticks and leave 5, while 20 ms spend one and leave
  // 10 for the next update.
  while (m_timeToSpend > kTickMs) {
    m_timeToSpend -= kTickMs;
    // fmod keeps the sign of its left operand, as the turn's rule needs.
    const double gap = std::fmod(std::fmod(target - angle, 360.0) + 360.0, 360.0);
    // Within one tick of the target on either side the angle snaps to it, so it cannot swing back
    // and forth.
    if (gap <= m_limit || gap >= 360.0 - m_limit) {
      angle = target;
    } else if (gap > 180.0) {
      // A gap of 270 is shorter backwards, by 90 degrees; exactly 180 turns forwards.
      angle -= m_limit;
    } else {
      angle += m_limit;
    }
  }
  node.SetAngle(angle);
}

}  // namespace kvq
