#pragma once

#include <cstdint>
#include <memory>

#include "scene/tween_action.h"

// Changes a node's time factor over time (kind 10, group 7). The node
// advances it with its unscaled time, so a tempo change is not slowed by itself.
namespace kvq {

class CTempoAction : public CValueTweenAction<> {
 public:
  static constexpr int kTypeId = 40020;

  CTempoAction(uint32_t duration, double target, bool relative, EasingFunction easing);
  CTempoAction(const CTempoAction&) = default;

  std::unique_ptr<CAction> Clone() const override { return std::make_unique<CTempoAction>(*this); }
  int GetKind() const override { return kActionTempo; }
  int GetTypeId() const override { return kTypeId; }
  int GetGroup() const override { return kGroupTempo; }

 private:
  double ReadValue(CNodeBase& node) const override;
  void WriteValue(CNodeBase& node, double value) const override;
  double EndFrom(double start) const override { return m_relative ? m_target + start : m_target; }

  double m_target;
  bool m_relative;
};

}  // namespace kvq
