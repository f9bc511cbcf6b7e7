#pragma once

#include "script/values/input_surroundings.h"

namespace kvq {

class CScreenBase;

// What the controls and choices of an engine screen read of the game's window and settings:
// the running application's main window, the automatic pause setting and the cursor hiding of
// the stack the screen is on. Without an application the window counts as active and holds
// no capture.
class CScreenInput : public CInputSurroundings {
 public:
  explicit CScreenInput(const CScreenBase& screen) : m_screen(screen) {}

  bool IsWindowActive() override;
  bool IsAutoPause() override;
  bool IsKeyDown(int virtualKey) override;
  void GetCursorPosition(int& x, int& y) override;
  bool IsCursorHidden() override;
  bool IsKeyboardInput() override;
  void BeginMouseCapture() override;
  void EndMouseCapture() override;
  bool IsMouseCaptured() override;
  CMainWindow* GetMainWindow() override;

 private:
  const CScreenBase& m_screen;
};

}  // namespace kvq
