#pragma once

#include <cstdint>
#include <memory>

#include "foundation/point.h"
#include "scene/action.h"
#include "scene/tween_action.h"
#include "script/values/variant.h"

// The motions of a node's position. Every one of them lives in the node's
// place for kind 6 and reports group 2, so a node moves along one of them at
// a time. CMoveAction goes in a straight line to a target given per axis in
// pixels, as a percentage of the area the node is drawn in, or as a layout
// word; CMoveShakeAction lays a random jitter over the same line.
namespace kvq {

class CNodeBase;

class CMoveActionBase : public CAction {
 public:
  int GetKind() const override { return kActionMove; }
  int GetGroup() const override { return kGroupMove; }

 protected:
  CMoveActionBase() = default;
  CMoveActionBase(const CMoveActionBase&) = default;
};

// Sets the node's path direction from a motion's direction (dx, dy) on the
// screen, unless both are too small to have one: 0 degrees points right, 90 up.
void SetPathDirectionFrom(CNodeBase& node, double dx, double dy);

class CMoveAction : public CTweenAction<CMoveActionBase> {
 public:
  static constexpr int kTypeId = 40003;

  CMoveAction(uint32_t duration, const CVariant& targetX, const CVariant& targetY, bool relativeX, bool relativeY,
              int step, bool useBounds, EasingFunction easing);
  CMoveAction(const CMoveAction&) = default;
  // A move to whole coordinates, not relative, step 1, without bounds.
  static CMoveAction CMoveActionTo(uint32_t duration, int32_t x, int32_t y, EasingFunction easing);

  // Compile-time checks of a target: numbers and percents pass, a string must
  // be a layout word of its axis, anything else is a syntax error.
  static void CheckX(const CVariant& value);
  static void CheckY(const CVariant& value);

  std::unique_ptr<CAction> Clone() const override { return std::make_unique<CMoveAction>(*this); }
  int GetTypeId() const override { return kTypeId; }
  bool Start(CNodeBase& node) override;
  void Update(CNodeBase& node, uint32_t ms) override;

 protected:
  // The point on the straight line at the tween's progress.
  CDoublePoint LinePoint() const;

 private:
  CVariant m_targetX;
  CVariant m_targetY;
  bool m_relativeX;
  bool m_relativeY;
  bool m_useBounds;
  double m_startX = 0.0;
  double m_startY = 0.0;
  double m_endX = 0.0;
  double m_endY = 0.0;
};

class CMoveShakeAction : public CMoveAction {
 public:
  static constexpr int kTypeId = 40004;

  // A period below 1 or an amplitude below 0 is an internal error.
  CMoveShakeAction(uint32_t duration, const CVariant& targetX, const CVariant& targetY, bool relativeX,
                   bool relativeY, int32_t widthBegin, int32_t widthEnd, int32_t heightBegin, int32_t heightEnd,
                   int32_t period, bool settle, EasingFunction easing);
  CMoveShakeAction(const CMoveShakeAction&) = default;

  std::unique_ptr<CAction> Clone() const override { return std::make_unique<CMoveShakeAction>(*this); }
  int GetTypeId() const override { return kTypeId; }
  // With settle, the node is first put back on the unshaken line.
  void Detach(CNodeBase& node) override;
  bool Start(CNodeBase& node) override;
  void Update(CNodeBase& node, uint32_t ms) override;

 private:
  int32_t m_period;
  bool m_settle;
  int32_t m_widthBegin;
  int32_t m_widthEnd;
  int32_t m_heightBegin;
  int32_t m_heightEnd;
  int32_t m_offsetX = 0;
  int32_t m_offsetY = 0;
  int32_t m_sinceOffset = 0;
};

}  // namespace kvq
