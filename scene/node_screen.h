#pragma once

#include <string>

// The screen as the nodes of its tree see it. Every node keeps a pointer to
// the screen whose tree holds it; the engine's screens implement this.
namespace kvq {

class CScriptObject;

class CNodeScreen {
 public:
  virtual ~CNodeScreen() = default;

  // The object that runs the screen's script; its root node is the screen's root.
  virtual CScriptObject* GetScriptObject() = 0;
  // The path of the topmost node under the last mouse position ("" for none); controls
  // compare it with their own paths.
  virtual std::string GetHitNameAtMouse() { return {}; }
};

}  // namespace kvq
