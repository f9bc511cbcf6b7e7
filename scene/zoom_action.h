#pragma once

#include <cstdint>
#include <memory>

#include "scene/tween_action.h"
#include "script/values/variant.h"

// Scales a node over time (kind 5, group 3), per axis to a size in pixels,
// to a percent scale, or "Intact".
namespace kvq {

class CZoomAction : public CTweenAction<> {
 public:
  static constexpr int kTypeId = 40009;

  CZoomAction(uint32_t duration, const CVariant& targetX, const CVariant& targetY, bool relativeX, bool relativeY,
              EasingFunction easing);
  // Scales as fractions, kept as percents, not relative.
  CZoomAction(uint32_t duration, double scaleX, double scaleY, EasingFunction easing);
  CZoomAction(const CZoomAction&) = default;
  // Compile-time checks of the targets; a refused one is a syntax error.
  static void CheckX(const CVariant& value);
  static void CheckY(const CVariant& value);

  std::unique_ptr<CAction> Clone() const override { return std::make_unique<CZoomAction>(*this); }
  int GetKind() const override { return kActionZoom; }
  int GetTypeId() const override { return kTypeId; }
  int GetGroup() const override { return kGroupZoom; }
  bool Start(CNodeBase& node) override;
  void Update(CNodeBase& node, uint32_t ms) override;

 private:
  CVariant m_targetX;
  CVariant m_targetY;
  bool m_relativeX;
  bool m_relativeY;
  double m_startX = 1.0;
  double m_startY = 1.0;
  double m_endX = 1.0;
  double m_endY = 1.0;
};

}  // namespace kvq
