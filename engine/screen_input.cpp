/*
 * Answers a screen's input questions by forwarding them to the application's main window, the
 * system settings, the platform's key state or the stack that holds the screen. The window and the
 * stack are looked up when asked for, so either may be absent and a fixed default is given
 * instead.
 */
#include "engine/screen_input.h"

#include "engine/screen_base.h"
#include "engine/screen_stack.h"
#include "engine/system_config.h"
#include "foundation/application.h"
#include "foundation/main_window.h"
#include "platform/window.h"
#include "scene/cursor_visibility.h"

namespace kvq {

CMainWindow* CScreenInput::GetMainWindow() {
  CApplication* application = GetCurrentApplication();
  return application ? &application->GetMainWindow() : nullptr;
}

bool CScreenInput::IsWindowActive() {
  CMainWindow* window = GetMainWindow();
  return window == nullptr || window->IsActive();
}

bool CScreenInput::IsAutoPause() { return GetSystemConfig().IsAutoPause(); }

// The kvq:: qualifier is needed: the bare name would find this method again and recurse without
// end.
bool CScreenInput::IsKeyDown(int virtualKey) { return kvq::IsKeyDown(virtualKey); }

void CScreenInput::GetCursorPosition(int& x, int& y) {
  CMainWindow* window = GetMainWindow();
  const CIntPoint point = window ? kvq::GetCursorPosition(*window) : CIntPoint{};
  x = point.x;
  y = point.y;
}

bool CScreenInput::IsCursorHidden() {
  const CScreenStack* stack = m_screen.GetOwner();
  return stack != nullptr && stack->IsCursorHidden();
}

bool CScreenInput::IsKeyboardInput() {
  CMainWindow* window = GetMainWindow();
  return window != nullptr && window->IsKeyboardInput();
}

void CScreenInput::BeginMouseCapture() {
  if (CMainWindow* window = GetMainWindow()) window->BeginMouseCapture();
}

void CScreenInput::EndMouseCapture() {
  if (CMainWindow* window = GetMainWindow()) window->EndMouseCapture();
}

// GetCapture reports a capture held by whichever window of the calling thread, not just the main
// window.
bool CScreenInput::IsMouseCaptured() { return GetCapture() != nullptr; }

}  // namespace kvq
