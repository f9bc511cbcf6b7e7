#pragma once

#include <cstdint>

#include "foundation/easing.h"
#include "foundation/tween.h"
#include "scene/action.h"

// An action that lasts as long as its one tween: it runs while the tween runs, and what is
// left of it is the tween's remaining time. Base is the action family it belongs to.
namespace kvq {

template <typename Base = CAction>
class CTweenAction : public Base {
 public:
  bool IsRunning() const override { return m_tween.IsRunning(); }
  uint32_t GetRestTime() const override { return m_tween.GetRemaining(); }

 protected:
  // A null easing is linear; a step below 1 is the tween's internal error.
  CTweenAction(uint32_t duration, EasingFunction easing, int step) : m_tween(duration, easing, step) {}
  CTweenAction(const CTweenAction&) = default;

  CTween& Tween() { return m_tween; }
  const CTween& Tween() const { return m_tween; }
  // Advances the tween by ms and gives the value between start and end where it now stands.
  double AdvanceBetween(uint32_t ms, double start, double end) {
    m_tween.Advance(ms);
    return m_tween.Interpolate(start, end);
  }

 private:
  CTween m_tween;
};

}  // namespace kvq
