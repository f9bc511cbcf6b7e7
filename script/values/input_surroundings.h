#pragma once

namespace kvq {

// The state of the window and the input that choice menus read: whether the window is active,
// the automatic pause setting, the keyboard, and the mouse cursor in picture coordinates.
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
};

}  // namespace kvq
