#pragma once

#include <string>

#include "engine/key_message_filter.h"
#include "foundation/main_window.h"
#include "platform/window.h"
#include "scene/control_group.h"
#include "scene/focus_navigator.h"
#include "tests/support/headless_window.h"
#include "tests/support/script_stage_driver.h"

namespace kvq::test {

// A script stage with a focus navigator and control groups, as a screen has them, fed by a
// main window on the headless back end: messages injected into the back end reach the
// stage's listeners through the window procedure, the mouse capture is the window's, keys
// held are the back end's, and the screen's hit name is taken where the cursor is at each pump.
class CControlStage : public CScriptStageDriver {
 public:
  CControlStage();
  // The tree goes first, while the navigator and the groups its controls joined still exist.
  ~CControlStage() override;

  CHeadlessBackend& Backend() { return m_window.Backend(); }
  CMainWindow& Window() { return m_mainWindow; }
  CFocusNavigator& Navigator() { return m_navigator; }
  CControlGroupRegistry& Groups() { return m_groups; }

  // Dispatches what waits in the window's queue, the cursor taken as the screen's mouse.
  void Pump();
  // Puts the cursor at the picture point and sends the move.
  void MoveMouse(int x, int y);
  // Button down (and up) at the cursor's point.
  void PressMouse(UINT message = WM_LBUTTONDOWN);
  void ReleaseMouse(UINT message = WM_LBUTTONUP);
  void Click(int x, int y);
  // The key pressed (and released) through the window: the engine key messages reach the
  // stage through the key filter the screen stack uses.
  void KeyDown(int virtualKey);
  void KeyUp(int virtualKey);
  void Wheel(int notches);

  CFocusNavigator* GetFocusNavigator() override { return &m_navigator; }
  CControlGroupRegistry* GetControlGroupRegistry() override { return &m_groups; }
  bool IsWindowActive() override { return m_mainWindow.IsActive(); }
  bool IsKeyDown(int virtualKey) override { return kvq::IsKeyDown(virtualKey); }
  void GetCursorPosition(int& x, int& y) override;
  bool IsKeyboardInput() override { return m_mainWindow.IsKeyboardInput(); }
  void BeginMouseCapture() override { m_mainWindow.BeginMouseCapture(); }
  void EndMouseCapture() override { m_mainWindow.EndMouseCapture(); }
  bool IsMouseCaptured() override { return GetCapture() != nullptr; }
  CMainWindow* GetMainWindow() override { return &m_mainWindow; }
  int32_t GetScriptVersion() override { return scriptVersion; }
  // The left button, and with wheelPresses the wheel's values -1 and 1 too.
  bool AcceptsControlMouseMessage(int message) override {
    return message == WM_LBUTTONDOWN || (wheelPresses && (message == -1 || message == 1));
  }

  int32_t scriptVersion = 500;
  bool wheelPresses = false;

 private:
  CHeadlessWindowScope m_window;
  CMainWindow m_mainWindow;
  CFocusNavigator m_navigator{this};
  CControlGroupRegistry m_groups;
  CKeyMessageFilter m_keyFilter;
};

}  // namespace kvq::test
