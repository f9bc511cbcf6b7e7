#pragma once

#include <memory>

#include "scene3d/node3d.h"
#include "script/runtime/class_node.h"

// A 3D node whose behaviour is a class of an engine script: the class
// node's machinery (its own script thread, commands and events as method
// calls, the decor queries) on a node placed in the 3D scene.
namespace kvq {

class CObject3D : public CNode3DOn<CClassNode> {
 public:
  // The command names the class and carries the constructor's arguments.
  CObject3D(const CFilePath& scriptPath, const CCommandValue& command);
  CObject3D(const CObject3D&) = default;

  std::unique_ptr<CNodeBase> Clone() const override { return std::make_unique<CObject3D>(*this); }
  int GetKind() const override { return kNodeKindObject3D; }
};

}  // namespace kvq
