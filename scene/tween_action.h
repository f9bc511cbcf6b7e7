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

// A tween action that carries one number of its node from where it stands when the action
// starts to an end worked out from that start.
template <typename Base = CAction>
class CValueTweenAction : public CTweenAction<Base> {
 public:
  bool Start(CNodeBase& node) override {
    m_start = ReadValue(node);
    m_end = EndFrom(m_start);
    return true;
  }
  void Update(CNodeBase& node, uint32_t ms) override { WriteValue(node, this->AdvanceBetween(ms, m_start, m_end)); }

 protected:
  CValueTweenAction(uint32_t duration, EasingFunction easing) : CTweenAction<Base>(duration, easing, 1) {}
  CValueTweenAction(const CValueTweenAction&) = default;

  virtual double ReadValue(CNodeBase& node) const = 0;
  virtual void WriteValue(CNodeBase& node, double value) const = 0;
  virtual double EndFrom(double start) const = 0;

 private:
  double m_start = 0.0;
  double m_end = 0.0;
};

}  // namespace kvq
