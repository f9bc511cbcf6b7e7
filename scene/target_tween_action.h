#pragma once

#include <cstdint>

#include "scene/target_check.h"
#include "scene/tween_action.h"
#include "script/values/variant.h"

// A value tween towards a target given in a script: a number, added to the start when
// relative, or "Intact", which keeps the value where it stands.
namespace kvq {

template <typename Base = CAction>
class CTargetTweenAction : public CValueTweenAction<Base> {
 protected:
  // startRefusals: the internal errors of a target that cannot be read when the change starts.
  CTargetTweenAction(uint32_t duration, EasingFunction easing, const CVariant& target, bool relative,
                     const CTargetScale& scale, const CTargetRefusals& startRefusals)
      : CValueTweenAction<Base>(duration, easing),
        m_target(target),
        m_relative(relative),
        m_scale(scale),
        m_refusals(startRefusals) {}
  CTargetTweenAction(const CTargetTweenAction&) = default;

  double EndFrom(double start) const override {
    return NumberOrIntactEnd(m_target, start, m_relative, m_scale, m_refusals);
  }

 private:
  CVariant m_target;
  bool m_relative;
  CTargetScale m_scale;
  CTargetRefusals m_refusals;
};

}  // namespace kvq
