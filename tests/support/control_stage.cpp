/*
 * Drives a stage through a real window on the headless back end. Each input method injects a
 * message and then pumps, so its effects have taken place when the call returns.
 */
#include "tests/support/control_stage.h"

#include "platform/window.h"
#include "scene/cursor_visibility.h"
#include "tests/support/game_window_config.h"

namespace kvq::test {

CControlStage::CControlStage() {
  m_mainWindow.Create(GameWindowConfig());
  m_mainWindow.Show(true);
  m_mainWindow.Attach();
  m_keyFilter.AttachMessageListener(m_mainWindow.GetListeners());
  // Chains the stage's listener list to the window's, which is how window messages get to the
  // navigator attached below.
  m_mainWindow.GetListeners().Add(&GetListeners(), 0);
  m_navigator.Attach(GetListeners());
  Pump();
}

CControlStage::~CControlStage() {
  Scene().Root().RemoveAllChildren();
  Scene().Root().FlushRemoved();
}

void CControlStage::GetCursorPosition(int& x, int& y) {
  const CIntPoint point = kvq::GetCursorPosition(m_mainWindow);
  x = point.x;
  y = point.y;
}

void CControlStage::Pump() {
  // Taken before dispatch, so that handlers see the current point.
  Scene().mouse = kvq::GetCursorPosition(m_mainWindow);
  PumpWaitingMessages();
}

void CControlStage::MoveMouse(int x, int y) {
  // Maps the screen's corner to client coordinates: for a client area at (100, 50) it becomes
  // (-100, -50), and picture x = 10 gives screen x = 110.
  POINT origin{0, 0};
  ScreenToClient(m_mainWindow.GetHandle(), origin);
  Backend().SetCursorPos(POINT{x - origin.x, y - origin.y});
  Backend().InjectMouse(WM_MOUSEMOVE, x, y);
  Pump();
}

void CControlStage::PressMouse(UINT message) {
  const CIntPoint point = kvq::GetCursorPosition(m_mainWindow);
  Backend().InjectMouse(message, point.x, point.y);
  Pump();
}

void CControlStage::ReleaseMouse(UINT message) { PressMouse(message); }

void CControlStage::Click(int x, int y) {
  MoveMouse(x, y);
  PressMouse(WM_LBUTTONDOWN);
  ReleaseMouse(WM_LBUTTONUP);
}

void CControlStage::KeyDown(int virtualKey) {
  Backend().InjectKey(virtualKey, true);
  Pump();
}

void CControlStage::KeyUp(int virtualKey) {
  Backend().InjectKey(virtualKey, false);
  Pump();
}

void CControlStage::Wheel(int notches) {
  // Wheel messages carry screen coordinates, unlike the button messages above.
  POINT cursor{};
  kvq::GetCursorPos(cursor);
  Backend().InjectWheel(notches, cursor.x, cursor.y);
  Pump();
}

}  // namespace kvq::test
