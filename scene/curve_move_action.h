#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/point.h"
#include "scene/move_action.h"
#include "scene/tween_action.h"

// Motions along a piecewise cubic curve through integer control points:
// Bezier segments (point, two control points, point, ...), a uniform
// B-spline that starts on its first point and ends on its last, and Hermite
// segments (points alternating with their tangents). The timed form runs the
// curve parameter along the eased time and turns the node's path direction
// along the tangent; the uniform form walks 1,001 samples of the curve at
// constant speed. A list too short for one segment leaves the node where it is.
namespace kvq {

enum class CurveShape { kBezier, kHermite, kBSpline };

class CCurveMoveActionBase : public CTweenAction<CMoveActionBase> {
 protected:
  CCurveMoveActionBase(CurveShape shape, uint32_t duration, const std::vector<CIntPoint>& points, bool relative,
                       EasingFunction easing);
  CCurveMoveActionBase(const CCurveMoveActionBase&) = default;

  // Takes the base point from the node when relative.
  void TakeBase(CNodeBase& node);
  bool HasSegment() const { return m_segments > 0; }
  // The point of the curve at t in 0..1, and its tangent when asked for.
  CDoublePoint PointAt(double t, CDoublePoint* tangent) const;

 private:
  CurveShape m_shape;
  std::vector<CIntPoint> m_values;
  bool m_relative;
  int m_segments = 0;
  double m_baseX = 0.0;
  double m_baseY = 0.0;
};

class CTimedCurveMoveAction : public CCurveMoveActionBase {
 public:
  bool Start(CNodeBase& node) override;
  void Update(CNodeBase& node, uint32_t ms) override;

 protected:
  using CCurveMoveActionBase::CCurveMoveActionBase;
};

class CUniformCurveMoveAction : public CCurveMoveActionBase {
 public:
  static constexpr int kSampleCount = 1001;

  bool Start(CNodeBase& node) override;
  void Update(CNodeBase& node, uint32_t ms) override;

 protected:
  using CCurveMoveActionBase::CCurveMoveActionBase;

 private:
  std::vector<CDoublePoint> m_polyline;
  double m_totalLength = 0.0;
  double m_walkedLength = 0.0;
  size_t m_current = 0;
};

// One concrete curve motion: its form, shape and type id. Both forms of a shape share the id.
template <typename Form, CurveShape Shape, int TypeId>
class CCurveMoveAction final : public Form {
 public:
  static constexpr int kTypeId = TypeId;

  CCurveMoveAction(uint32_t duration, const std::vector<CIntPoint>& points, bool relative, EasingFunction easing)
      : Form(Shape, duration, points, relative, easing) {}
  CCurveMoveAction(const CCurveMoveAction&) = default;

  std::unique_ptr<CAction> Clone() const override { return std::make_unique<CCurveMoveAction>(*this); }
  int GetTypeId() const override { return TypeId; }
};

using CMoveBezierAction = CCurveMoveAction<CTimedCurveMoveAction, CurveShape::kBezier, 40005>;
using CMoveHermiteAction = CCurveMoveAction<CTimedCurveMoveAction, CurveShape::kHermite, 40006>;
using CMoveBSplineAction = CCurveMoveAction<CTimedCurveMoveAction, CurveShape::kBSpline, 40007>;
using CMoveBezierUniformAction = CCurveMoveAction<CUniformCurveMoveAction, CurveShape::kBezier, 40005>;
using CMoveHermiteUniformAction = CCurveMoveAction<CUniformCurveMoveAction, CurveShape::kHermite, 40006>;
using CMoveBSplineUniformAction = CCurveMoveAction<CUniformCurveMoveAction, CurveShape::kBSpline, 40007>;

}  // namespace kvq
