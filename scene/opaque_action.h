#pragma once

#include <cstdint>
#include <memory>

#include "scene/target_tween_action.h"
#include "script/values/variant.h"

// Fades a node's opacity to a percentage over time (kind 4, group 5); the
// word "Intact" keeps the opacity, a timed no-op in the opacity group.
namespace kvq {

class COpaqueAction : public CTargetTweenAction<> {
 public:
  static constexpr int kTypeId = 40013;

  // target: a percent or "Intact".
  COpaqueAction(uint32_t duration, const CVariant& target, bool relative, EasingFunction easing);
  // The opacity as a fraction 0 to 1, kept as a percent.
  COpaqueAction(uint32_t duration, double opacity, bool relative, EasingFunction easing);
  COpaqueAction(const COpaqueAction&) = default;
  // Compile-time check of a target; a refused one is a syntax error.
  static void CheckValue(const CVariant& value);

  std::unique_ptr<CAction> Clone() const override { return std::make_unique<COpaqueAction>(*this); }
  int GetKind() const override { return kActionOpacity; }
  int GetTypeId() const override { return kTypeId; }
  int GetGroup() const override { return kGroupOpacity; }

 private:
  double ReadValue(CNodeBase& node) const override;
  void WriteValue(CNodeBase& node, double value) const override;
};

}  // namespace kvq
