#pragma once

namespace kvq {

class CMainWindow;

// The state of the window and the input that choice menus and controls read: whether the window
// is active, the automatic pause setting, the keyboard, the mouse cursor in picture coordinates
// and the mouse capture.
class CInputSurroundings {
 public:
  virtual ~CInputSurroundings() = default;
  virtual bool IsWindowActive() = 0;
  // Input counts only while the window is active when the game pauses in the background.
  virtual bool IsAutoPause() = 0;
  virtual bool IsKeyDown(int virtualKey) = 0;
  virtual void GetCursorPosition(int& x, int& y) = 0;
  // The automatic hiding has hidden the cursor.
  virtual bool IsCursorHidden() = 0;
  // The last input came from the keyboard rather than the mouse.
  virtual bool IsKeyboardInput() { return false; }
  // The main window's mouse capture, counted: a control holds it while it is pressed.
  virtual void BeginMouseCapture() {}
  virtual void EndMouseCapture() {}
  // Some window holds the mouse capture.
  virtual bool IsMouseCaptured() { return false; }
  // The main window, whose input method an edit switches and places; null without one.
  virtual CMainWindow* GetMainWindow() { return nullptr; }
};

}  // namespace kvq
