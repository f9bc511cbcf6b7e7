#pragma once

#include <memory>

#include "scene3d/object3d.h"
#include "script/runtime/object_node.h"

// Interactive controls in a 3D scene: script objects that hear the main
// window's messages (a changed setting reaches their class as
// "OnConfig_Changed"). They are no 2D controls, so the 2D control
// instructions leave them alone.
namespace kvq {

// The 3D control side joined to a listening node class (the object node or a
// 2D control kind whose machinery a 3D control reuses).
template <typename TListeningNode>
class CControl3DOn : public CScriptNode3D<TListeningNode> {
 public:
  using CScriptNode3D<TListeningNode>::CScriptNode3D;

  bool IsControl() const override { return false; }
};

class CControl3D : public CControl3DOn<CObjectNode> {
 public:
  // The command names the class and carries the constructor's arguments.
  CControl3D(const CFilePath& scriptPath, const CCommandValue& command);
  CControl3D(const CControl3D&) = default;

  std::unique_ptr<CNodeBase> Clone() const override { return std::make_unique<CControl3D>(*this); }
  int GetKind() const override { return kNodeKindObject3D; }
};

}  // namespace kvq
