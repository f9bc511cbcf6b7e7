#pragma once

#include <memory>
#include <string>

#include "platform/win_types.h"
#include "scene3d/focus_control3d.h"
#include "script/runtime/button_node.h"

// A push button in a 3D scene: the button's state machine, events, focus
// and control groups on a 3D node. Its look is its 3D children; the mouse
// is over it when the 3D stage's pick finds it or one of them. Unlike the
// 2D button, a stalled frame sends every repeat it missed, a wheel step is
// a whole click, and the game's screens get the same event names as any
// other script.
namespace kvq {

class CButton3D : public CFocusControl3DOn<CButtonNode> {
 public:
  // Key focus on, focus order 0; held, it repeats its press after 500 ms and then every 100 ms.
  CButton3D(const CFilePath& scriptPath, const CCommandValue& command, const std::string& groups);
  CButton3D(const CButton3D&) = default;

  std::unique_ptr<CNodeBase> Clone() const override { return std::make_unique<CButton3D>(*this); }
  int GetKind() const override { return kNodeKindButton3D; }
  int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  bool IsOldStage() override { return false; }
};

}  // namespace kvq
