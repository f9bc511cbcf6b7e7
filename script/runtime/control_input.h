#pragma once

#include <string>

// What the slider and the edit ask about the input around a control: the stage's window and
// input state, the mouse capture, and which node lies under a point or under the mouse.
namespace kvq {

class CControlNode;
class CInputSurroundings;

// The stage's input surroundings, or null without a stage.
CInputSurroundings* InputOf(const CControlNode& control);
// A hover test may run: the control is on a screen, no window holds the mouse capture, and
// the window is active or the game does not pause in the background.
bool HoverInputAllowed(const CControlNode& control);
// The cursor's picture position, (0, 0) without a stage or its input surroundings.
void CursorPositionOf(const CControlNode& control, int& x, int& y);
// The path of the topmost node at a picture point of the host stage's tree, "" for none.
std::string HitPathAt(const CControlNode& control, int x, int y);
// The screen's path of the node under the mouse, "" for none or without a screen.
std::string HitNameAtMouse(const CControlNode& control);

// The main window's mouse capture held by one control: begun once, ended once, at the
// surroundings it was begun with.
class CControlCapture {
 public:
  CControlCapture() = default;
  CControlCapture(const CControlCapture&) = delete;
  CControlCapture& operator=(const CControlCapture&) = delete;
  ~CControlCapture() { End(); }

  void Begin(const CControlNode& control);
  void End();
  bool IsHeld() const { return m_holder != nullptr; }

 private:
  CInputSurroundings* m_holder = nullptr;
};

}  // namespace kvq
