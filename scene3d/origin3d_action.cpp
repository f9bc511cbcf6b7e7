/*
 * Moves a 3D node's pivot in one step. Apply reads the node's local bounds, resolves x and y
 * separately against them, and writes the new origin back; z keeps its old value.
 */
#include "scene3d/origin3d_action.h"

#include <array>

#include "scene/target_check.h"
#include "scene3d/node3d.h"

namespace kvq {
namespace {

constexpr int kOrigin3dActionFile = 20157;

// The words of one axis in the order centre, low corner, high corner, keep; and its refusals.
struct Axis {
  std::array<const char*, 4> words;
  CTargetRefusals refusals;
};
constexpr Axis kAxisX{{"Center", "Left", "Right", "Intact"}, {kOrigin3dActionFile, 71, 78}};
// Top is the low end of y and Bottom the high end.
constexpr Axis kAxisY{{"Middle", "Top", "Bottom", "Intact"}, {kOrigin3dActionFile, 107, 114}};

// For bounds from -10 to 30 the first word gives 10, the second -10 and the third 30; the fourth
// returns the current origin.
double AxisOrigin(const CVariant& value, double low, double high, double current, const Axis& axis) {
  return PlaceOnAxis(value, low, high,
                     {{axis.words[0], (low + high) / 2},
                      {axis.words[1], low},
                      {axis.words[2], high},
                      {axis.words[3], current}},
                     axis.refusals);
}

}  // namespace

COrigin3DAction::COrigin3DAction(const CVariant& x, const CVariant& y, bool keep) : m_x(x), m_y(y), m_keep(keep) {}

void COrigin3DAction::Apply(CNodeBase& node) const {
  CNode3DBase* found = CNode3DBase::Of(node);
  if (!found) return;
  CNode3DBase& node3d = *found;
  CVector3 a;
  CVector3 b;
  node3d.GetLocalBounds(a, b);
  const CVector3 old = node3d.GetOrigin3D();
  const CVector3 origin(AxisOrigin(m_x, a.x, b.x, old.x, kAxisX), AxisOrigin(m_y, a.y, b.y, old.y, kAxisY), old.z);
  if (m_keep) {
    CVector3 position = node3d.GetPosition3D();
    // If the origin goes from 0 to 50, a position of 20 becomes 70.
    position += origin - old;
    node3d.SetPosition3D(position);
  }
  node3d.SetOrigin3D(origin);
}

}  // namespace kvq
