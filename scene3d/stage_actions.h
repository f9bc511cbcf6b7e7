#pragma once

#include <cstdint>
#include <memory>

#include "foundation/easing.h"
#include "scene/action.h"
#include "scene/tween_action.h"
#include "script/runtime/sub_stage_node.h"

// The timed actions that work on a whole sub-stage rather than on one node: the opacity of
// everything it shows, the opacity it lends its text, and a pause of its script. The sub-stage
// keeps one of each in a slot of its own; on any other node they do nothing.
namespace kvq {

// Fades one opacity of the sub-stage from where it stands to a target (0 transparent, 1 opaque).
class CStageFadeAction : public CValueTweenAction<> {
 public:
  std::unique_ptr<CAction> Clone() const override = 0;
  int GetKind() const override { return kActionSubStage; }
  int GetGroup() const override { return kGroupAppearance; }
  double GetTarget() const { return m_target; }

 protected:
  // A null curve is linear.
  CStageFadeAction(uint32_t duration, double target, EasingFunction curve);
  CStageFadeAction(const CStageFadeAction&) = default;
  virtual double GetOpacity(CSubStageNode& stage) const = 0;
  virtual void SetOpacity(CSubStageNode& stage, double opacity) const = 0;

 private:
  // A node that is no sub-stage reads as opaque and takes nothing.
  double ReadValue(CNodeBase& node) const override;
  void WriteValue(CNodeBase& node, double value) const override;
  double EndFrom(double /*start*/) const override { return m_target; }

  double m_target;
};

// The opacity the sub-stage applies to all its content.
class CStageAlphaAction : public CStageFadeAction {
 public:
  CStageAlphaAction(uint32_t duration, double target, EasingFunction curve)
      : CStageFadeAction(duration, target, curve) {}
  std::unique_ptr<CAction> Clone() const override { return std::make_unique<CStageAlphaAction>(*this); }
  int GetTypeId() const override { return kTypeStageAlphaAction; }

 protected:
  double GetOpacity(CSubStageNode& stage) const override { return stage.GetStageAlpha(); }
  void SetOpacity(CSubStageNode& stage, double opacity) const override { stage.SetStageAlpha(opacity); }
};

// The opacity the sub-stage lends its text, dynamic-text and balloon nodes.
class CTextAlphaAction : public CStageFadeAction {
 public:
  CTextAlphaAction(uint32_t duration, double target, EasingFunction curve)
      : CStageFadeAction(duration, target, curve) {}
  std::unique_ptr<CAction> Clone() const override { return std::make_unique<CTextAlphaAction>(*this); }
  int GetTypeId() const override { return kTypeTextAlphaAction; }

 protected:
  double GetOpacity(CSubStageNode& stage) const override;
  void SetOpacity(CSubStageNode& stage, double opacity) const override;
};

// Stops the sub-stage's script when it begins and lets it run on once its time is up. Its time
// is the stage's own when the stage scales hold times by its tempo.
class CStageHoldAction : public CTweenAction<> {
 public:
  explicit CStageHoldAction(uint32_t duration) : CTweenAction(duration, nullptr, 1) {}
  std::unique_ptr<CAction> Clone() const override { return std::make_unique<CStageHoldAction>(*this); }
  int GetKind() const override { return kActionSubStage; }
  int GetTypeId() const override { return kTypeStageHoldAction; }
  int GetGroup() const override { return kGroupAny; }
  bool Start(CNodeBase& node) override;
  void Update(CNodeBase& node, uint32_t ms) override;

 private:
  bool m_done = false;
};

}  // namespace kvq
