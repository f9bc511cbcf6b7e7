#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "scene3d/node3d.h"
#include "script/runtime/class_node.h"

// A 3D node whose behaviour is a class of an engine script: the class
// node's machinery (its own script thread, commands and events as method
// calls, the decor queries) on a node placed in the 3D scene.
namespace kvq {

// A node class that runs a script class, with the 3D side joined to it. It
// takes the commands "Silent" and "UnSilent" (also while locked): a silent
// node keeps waits from waiting for its script and its 3D motions.
template <typename TClassNode>
class CScriptNode3D : public CNode3DOn<TClassNode> {
 public:
  using CNode3DOn<TClassNode>::CNode3DOn;

  void OnCommand(const CCommandValue& command) override {
    const std::string& name = command.GetName();
    if (name == "Silent" || name == "UnSilent") {
      this->SetSilent(name == "Silent");
      return;
    }
    CNode3DOn<TClassNode>::OnCommand(command);
  }

  bool IsBusy(int type) const override { return !this->IsSilent() && CNode3DOn<TClassNode>::IsBusy(type); }
  uint32_t GetRestTime(int type) const override {
    return this->IsSilent() ? 0 : CNode3DOn<TClassNode>::GetRestTime(type);
  }
};

class CObject3D : public CScriptNode3D<CClassNode> {
 public:
  // The command names the class and carries the constructor's arguments.
  CObject3D(const CFilePath& scriptPath, const CCommandValue& command);
  CObject3D(const CObject3D&) = default;

  std::unique_ptr<CNodeBase> Clone() const override { return std::make_unique<CObject3D>(*this); }
  int GetKind() const override { return kNodeKindObject3D; }

 protected:
  const CClassNodeErrorSites& GetErrorSites() const override;
  const CDecorBuiltins& GetBuiltins() const override;
};

}  // namespace kvq
