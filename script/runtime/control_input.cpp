/*
 * Answers questions about the input around a control by going through its stage, or through its
 * screen for the node under the mouse, and holds the mouse capture for one control. Each step
 * outward may be missing and then gives a neutral answer.
 */
#include "script/runtime/control_input.h"

#include "scene/node_screen.h"
#include "script/runtime/control_node.h"
#include "script/values/input_surroundings.h"

namespace kvq {

CInputSurroundings* InputOf(const CControlNode& control) {
  CScriptObject* stage = control.GetStage();
  return stage ? stage->GetInputSurroundings() : nullptr;
}

bool HoverInputAllowed(const CControlNode& control) {
  CInputSurroundings* input = InputOf(control);
  return control.GetOwnerScreen() && input && !input->IsMouseCaptured() &&
         (input->IsWindowActive() || !input->IsAutoPause());
}

void CursorPositionOf(const CControlNode& control, int& x, int& y) {
  x = 0;
  y = 0;
  if (CInputSurroundings* input = InputOf(control)) input->GetCursorPosition(x, y);
}

std::string HitPathAt(const CControlNode& control, int x, int y) {
  CScriptObject* stage = control.GetStage();
  CScriptObject* host = stage ? stage->GetHostStage() : nullptr;
  CNodeBase* root = host ? host->GetRootNode() : nullptr;
  std::string path;
  // A failed test returns a fresh empty string, so nothing HitTestPath may have written to path
  // gets out.
  if (!root || !root->HitTestPath(x, y, CDrawTransform(), false, path)) return {};
  return path;
}

std::string HitNameAtMouse(const CControlNode& control) {
  CNodeScreen* screen = control.GetOwnerScreen();
  return screen ? screen->GetHitNameAtMouse() : std::string();
}

void CControlCapture::Begin(const CControlNode& control) {
  // A second Begin keeps the first holder, so End releases the surroundings that were actually
  // captured.
  if (m_holder) return;
  m_holder = InputOf(control);
  if (m_holder) m_holder->BeginMouseCapture();
}

void CControlCapture::End() {
  if (m_holder) m_holder->EndMouseCapture();
  m_holder = nullptr;
}

}  // namespace kvq
