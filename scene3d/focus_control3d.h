#pragma once

#include <memory>

#include "foundation/point.h"
#include "scene3d/control3d.h"
#include "scene3d/scene_node3d.h"
#include "script/runtime/control_node.h"

// 3D controls that take the keyboard focus and join control groups through
// their stage. The arrow keys see each one where its scene object's origin
// lands on the screen, since a 3D node's 2D placement plays no part.
namespace kvq {

// The focus side joined to a 2D control kind, whose focus and group
// machinery it reuses.
template <typename TControlNode>
class CFocusControl3DOn : public CControl3DOn<TControlNode> {
 public:
  using CControl3DOn<TControlNode>::CControl3DOn;

 protected:
  // As of the last frame the stage drew; (0, 0) before the node has a scene object.
  CDoublePoint GetFocusPosition() const override {
    const CSceneNode3D* object = this->GetSceneObject();
    if (!object) return {};
    return {object->m_projectedOrigin.x, object->m_projectedOrigin.y};
  }
};

class CFocusControl3D : public CFocusControl3DOn<CControlNode> {
 public:
  CFocusControl3D(const CFilePath& scriptPath, const CCommandValue& command, bool keyFocus, int focusOrder);
  CFocusControl3D(const CFocusControl3D&) = default;

  std::unique_ptr<CNodeBase> Clone() const override { return std::make_unique<CFocusControl3D>(*this); }
  int GetKind() const override { return kNodeKindFocusControl3D; }
};

}  // namespace kvq
