#pragma once

#include <cstdint>
#include <memory>

#include "scene/action.h"
#include "scene/target_tween_action.h"
#include "script/values/variant.h"

// The rotation actions (kind 7, group 4): CRotateAction turns a node to an
// angle over time; CRotateDirectiveAction keeps turning it towards the
// direction its motions travel, at once or at a limited rate, until replaced.
namespace kvq {

class CRotationActionBase : public CAction {
 public:
  int GetKind() const override { return kActionRotation; }
  int GetGroup() const override { return kGroupRotation; }

 protected:
  CRotationActionBase() = default;
  CRotationActionBase(const CRotationActionBase&) = default;
};

class CRotateAction : public CTargetTweenAction<CRotationActionBase> {
 public:
  static constexpr int kTypeId = 40010;

  // target: degrees (int or real), a percent of a full turn, or "Intact".
  CRotateAction(uint32_t duration, const CVariant& target, bool relative, EasingFunction easing);
  CRotateAction(const CRotateAction&) = default;
  // Compile-time check of a target; a refused one is a syntax error.
  static void CheckValue(const CVariant& value);

  std::unique_ptr<CAction> Clone() const override { return std::make_unique<CRotateAction>(*this); }
  int GetTypeId() const override { return kTypeId; }

 private:
  double ReadValue(CNodeBase& node) const override;
  void WriteValue(CNodeBase& node, double value) const override;
};

class CRotateDirectiveAction : public CRotationActionBase {
 public:
  static constexpr int kTypeId = 40012;
  static constexpr uint32_t kTickMs = 10;

  // rate in degrees per second; immediate follows the direction exactly.
  CRotateDirectiveAction(double offset, bool immediate, double rate);
  CRotateDirectiveAction(const CRotateDirectiveAction&) = default;

  std::unique_ptr<CAction> Clone() const override { return std::make_unique<CRotateDirectiveAction>(*this); }
  int GetTypeId() const override { return kTypeId; }
  bool Start(CNodeBase& node) override;
  void Update(CNodeBase& node, uint32_t ms) override;
  bool IsRunning() const override { return true; }
  uint32_t GetRestTime() const override { return 0; }

 private:
  uint32_t m_timeToSpend = 0;
  bool m_immediate;
  double m_offset;
  double m_limit;  // degrees per tick
};

}  // namespace kvq
