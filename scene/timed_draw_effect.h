#pragma once

#include <cstdint>

#include "foundation/easing.h"
#include "scene/draw_effect.h"
#include "scene/tween_action.h"

// What the blur, the transition and the grid-warp effects share: a value that
// moves from begin to end (both 0..1) over the command's time along its curve,
// the node they are attached to, and the rule that a node is redrawn only when
// the value changes. Such an effect leaves its node once its time is up at a
// value of exactly 0 (the grid warp never does); any other final value stays on
// and keeps drawing.
namespace kvq {

class CTimedDrawEffect : public CTweenAction<CDrawEffect> {
 public:
  bool Start(CNodeBase& node) override;
  void Detach(CNodeBase& node) override;
  void Update(CNodeBase& node, uint32_t ms) override;
  bool IsFinished() const override { return !IsRunning() && GetValue() == 0.0; }

  // The value at the eased progress; end once the time is up.
  double GetValue() const { return Tween().Interpolate(m_begin, m_end); }
  CNodeBase* GetNode() const { return m_node; }

 protected:
  // Begin or end outside 0..1 is an "Internal Error" of that file code and line.
  CTimedDrawEffect(uint32_t time, double begin, double end, EasingFunction curve, int fileCode, int line);
  // The settings, with a fresh run state: no node, the time from the start.
  CTimedDrawEffect(const CTimedDrawEffect& other);

  // Start's own steps after the node is remembered, and what Detach releases.
  virtual void OnStart() {}
  virtual void OnDetach() {}
  // Update with a value equal to the last one: whether the node is redrawn anyway.
  virtual bool RedrawsUnchanged(double /*value*/) const { return false; }
  // The last value of a fresh start (begin unless a subclass wants the first update to redraw).
  virtual double FirstLastValue() const { return m_begin; }

 private:
  uint32_t m_time;
  EasingFunction m_curve;
  double m_begin;
  double m_end;
  CNodeBase* m_node = nullptr;
  double m_lastValue = 0.0;
};

}  // namespace kvq
