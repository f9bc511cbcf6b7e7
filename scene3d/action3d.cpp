/*
 * Drives a 3D node's position, rotation or scale through one shared Start and Update pair. Start
 * lets the subclass fill m_start and m_target through Begin; Update advances the tween, blends the
 * three components separately and passes the result to the subclass's Write. Moves resolve each
 * axis from a script value, while rotation and zoom share the vector arithmetic in BeginFrom.
 * Begin has to run before the first Update, because the blend reads both vectors.
 */
#include "scene3d/action3d.h"

#include "scene/target_check.h"
#include "scene3d/node3d.h"

namespace kvq {
namespace {

constexpr int kMoveFileCode = 20146;
constexpr double kRadiansPerDegree = 0.017453292519943295;

// The refusal of a target on each axis: one line for a bad word and a bad kind.
constexpr CTargetRefusals kMove3DX{kMoveFileCode, 75, 75};
constexpr CTargetRefusals kMove3DY{kMoveFileCode, 84, 84};
constexpr CTargetRefusals kMove3DZ{kMoveFileCode, 93, 93};
// Ints and reals only; "Intact" keeps the start whatever the relative flag says.
constexpr CTargetScale kMove3DScale{true, false, 0.0};

}  // namespace

CAction3D::CAction3D(uint32_t duration, EasingFunction easing) : CTweenAction(duration, easing, 1) {}

bool CAction3D::Start(CNodeBase& node) {
  // A node without a 3D side is passed over without an error, and the start still reports true.
  if (auto* node3d = CNode3DBase::Of(node)) Begin(*node3d);
  return true;
}

void CAction3D::Update(CNodeBase& node, uint32_t ms) {
  auto* node3d = CNode3DBase::Of(node);
  // Returning before Advance means the tween does not run for a node without a 3D side.
  if (!node3d) return;
  Tween().Advance(ms);
  const CVector3 value(Tween().Interpolate(m_start.x, m_target.x), Tween().Interpolate(m_start.y, m_target.y),
                       Tween().Interpolate(m_start.z, m_target.z));
  Write(*node3d, value);
}

CMove3DAction::CMove3DAction(uint32_t duration, const CVariant& x, const CVariant& y, const CVariant& z,
                             bool relative, EasingFunction easing)
    : CAction3D(duration, easing), m_x(x), m_y(y), m_z(z), m_relative(relative) {}

void CMove3DAction::Begin(CNode3DBase& node) {
  // Must be read first: each axis below takes its start from here, and "Intact" ends on it.
  m_start = node.GetPosition3D();
  m_target.x = NumberOrIntactEnd(m_x, m_start.x, m_relative, kMove3DScale, kMove3DX);
  m_target.y = NumberOrIntactEnd(m_y, m_start.y, m_relative, kMove3DScale, kMove3DY);
  m_target.z = NumberOrIntactEnd(m_z, m_start.z, m_relative, kMove3DScale, kMove3DZ);
}

void CMove3DAction::Write(CNode3DBase& node, const CVector3& value) const { node.SetPosition3D(value); }

CVectorAction3D::CVectorAction3D(uint32_t duration, const CVector3& given, bool relative, EasingFunction easing)
    : CAction3D(duration, easing), m_given(given), m_relative(relative) {}

void CVectorAction3D::BeginFrom(const CVector3& current) {
  m_start = current;
  // m_given is copied, not changed, so a later start can add it to a different current value. The
  // sum also holds for zoom: a scale of 1 with a given 0.5 ends at 1.5 when relative, and at 0.5
  // otherwise.
  m_target = m_given;
  if (m_relative) m_target += current;
}

// Degrees become radians once, here, so that the given angles can be added to the node's rotation
// in BeginFrom. Angles are not wrapped: 360 is kept as about 6.283, and a relative turn by it
// sweeps a full circle instead of standing still.
CRotate3DAction::CRotate3DAction(uint32_t duration, double rx, double ry, double rz, bool relative,
                                 EasingFunction easing)
    : CVectorAction3D(duration, CVector3(rx * kRadiansPerDegree, ry * kRadiansPerDegree, rz * kRadiansPerDegree),
                      relative, easing) {}

void CRotate3DAction::Begin(CNode3DBase& node) { BeginFrom(node.GetRotation3D()); }

void CRotate3DAction::Write(CNode3DBase& node, const CVector3& value) const { node.SetRotation3D(value); }

CZoom3DAction::CZoom3DAction(uint32_t duration, double sx, double sy, double sz, bool relative,
                             EasingFunction easing)
    : CVectorAction3D(duration, CVector3(sx, sy, sz), relative, easing) {}

void CZoom3DAction::Begin(CNode3DBase& node) { BeginFrom(node.GetScale3D()); }

void CZoom3DAction::Write(CNode3DBase& node, const CVector3& value) const { node.SetScale3D(value); }

}  // namespace kvq
