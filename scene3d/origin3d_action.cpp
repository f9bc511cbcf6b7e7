#include "scene3d/origin3d_action.h"

#include <array>

#include "foundation/error_box.h"
#include "scene3d/node3d.h"

namespace kvq {
namespace {

constexpr int kOrigin3dActionFile = 20157;

// The words of one axis in the order centre, low corner, high corner, keep; and its report lines.
struct Axis {
  std::array<const char*, 4> words;
  int badWordLine;
  int badTypeLine;
};
constexpr Axis kAxisX{{"Center", "Left", "Right", "Intact"}, 71, 78};
constexpr Axis kAxisY{{"Middle", "Top", "Bottom", "Intact"}, 107, 114};

double AxisOrigin(const CVariant& value, double low, double high, double current, const Axis& axis) {
  switch (value.GetKind()) {
    case kKindInt: return value.GetInt();
    case kKindFloat: return value.GetDouble();
    case kKindPercent: return low + value.GetDouble() * (high - low) * 0.01;
    case kKindString: {
      const std::string& word = value.GetString();
      if (word == axis.words[0]) return (low + high) / 2;
      if (word == axis.words[1]) return low;
      if (word == axis.words[2]) return high;
      if (word == axis.words[3]) return current;
      RaiseFatalInternalError(kOrigin3dActionFile, axis.badWordLine);
    }
    default: RaiseFatalInternalError(kOrigin3dActionFile, axis.badTypeLine);
  }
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
    position += origin - old;
    node3d.SetPosition3D(position);
  }
  node3d.SetOrigin3D(origin);
}

}  // namespace kvq
