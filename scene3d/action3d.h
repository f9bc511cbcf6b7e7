#pragma once

#include <cstdint>
#include <memory>

#include "foundation/matrix4.h"
#include "scene/action.h"
#include "scene/tween_action.h"
#include "script/values/variant.h"

// The timed motions of a 3D node: its position, rotation and scale move from
// what they are when the motion starts to a target on an easing curve. A 3D
// node keeps one motion of each of the three kinds (CNode3D).
namespace kvq {

class CNode3DBase;

class CAction3D : public CTweenAction<> {
 public:
  bool Start(CNodeBase& node) override;
  void Update(CNodeBase& node, uint32_t ms) override;

 protected:
  CAction3D(uint32_t duration, EasingFunction easing);
  CAction3D(const CAction3D&) = default;

  // Fills start and target from the node.
  virtual void Begin(CNode3DBase& node) = 0;
  virtual void Write(CNode3DBase& node, const CVector3& value) const = 0;

  CVector3 m_start;
  CVector3 m_target;
};

class CMove3DAction : public CAction3D {
 public:
  static constexpr int kTypeId = 50000;

  // Each value is an int, a float or the word "Intact" (checked when the motion begins).
  CMove3DAction(uint32_t duration, const CVariant& x, const CVariant& y, const CVariant& z, bool relative,
                EasingFunction easing);
  CMove3DAction(const CMove3DAction&) = default;

  std::unique_ptr<CAction> Clone() const override { return std::make_unique<CMove3DAction>(*this); }
  int GetKind() const override { return kAction3DMove; }
  int GetTypeId() const override { return kTypeId; }
  int GetGroup() const override { return kGroupMove; }

 private:
  void Begin(CNode3DBase& node) override;
  void Write(CNode3DBase& node, const CVector3& value) const override;

  CVariant m_x;
  CVariant m_y;
  CVariant m_z;
  bool m_relative;
};

// Rotation and zoom share one layout: three given values, added to the
// node's current ones when relative.
class CVectorAction3D : public CAction3D {
 protected:
  CVectorAction3D(uint32_t duration, const CVector3& given, bool relative, EasingFunction easing);
  CVectorAction3D(const CVectorAction3D&) = default;

  void BeginFrom(const CVector3& current);

 private:
  CVector3 m_given;
  bool m_relative;
};

class CRotate3DAction : public CVectorAction3D {
 public:
  static constexpr int kTypeId = 50007;

  // Angles in degrees.
  CRotate3DAction(uint32_t duration, double rx, double ry, double rz, bool relative, EasingFunction easing);
  CRotate3DAction(const CRotate3DAction&) = default;

  std::unique_ptr<CAction> Clone() const override { return std::make_unique<CRotate3DAction>(*this); }
  int GetKind() const override { return kAction3DRotation; }
  int GetTypeId() const override { return kTypeId; }
  int GetGroup() const override { return kGroupRotation; }

 private:
  void Begin(CNode3DBase& node) override;
  void Write(CNode3DBase& node, const CVector3& value) const override;
};

class CZoom3DAction : public CVectorAction3D {
 public:
  static constexpr int kTypeId = 50006;

  // Factors (1 is the node's own size).
  CZoom3DAction(uint32_t duration, double sx, double sy, double sz, bool relative, EasingFunction easing);
  CZoom3DAction(const CZoom3DAction&) = default;

  std::unique_ptr<CAction> Clone() const override { return std::make_unique<CZoom3DAction>(*this); }
  int GetKind() const override { return kAction3DZoom; }
  int GetTypeId() const override { return kTypeId; }
  int GetGroup() const override { return kGroupZoom; }

 private:
  void Begin(CNode3DBase& node) override;
  void Write(CNode3DBase& node, const CVector3& value) const override;
};

}  // namespace kvq
