/*
 * Counts the milliseconds the mouse rests over the main window and hides the cursor once they
 * reach kIdleTimeToHide. Update does the counting frame by frame, while OnMessage hears the
 * window's messages and calls Reset on input or activation. Both share m_hidden, which records
 * that this object hid the cursor, so that Reset shows only a cursor hidden here.
 */
#include "scene/cursor_visibility.h"

#include "foundation/main_window.h"
#include "platform/window.h"

namespace kvq {
namespace {

// The first range spans the down, up and double-click messages of the left, right and middle
// buttons; moves and the wheel lie just outside it, hence their own cases in OnMessage.
bool IsMouseButtonMessage(UINT message) {
  return (WM_LBUTTONDOWN <= message && message <= WM_MBUTTONDBLCLK) ||
         (WM_NCLBUTTONDOWN <= message && message <= WM_NCMBUTTONDBLCLK);
}

}  // namespace

CCursorVisibility::CCursorVisibility(CMainWindow& window, std::function<bool()> isHideCursor)
    : m_window(window), m_isHideCursor(std::move(isHideCursor)) {}

void CCursorVisibility::Attach(CMessageListenerList& listeners) {
  m_idleTime = 0;
  m_hidden = false;
  listeners.Add(this, 0);
}

bool CCursorVisibility::IsCursorOverWindow() const {
  POINT cursor{};
  RECT outer{};
  if (!GetCursorPos(cursor) || !GetWindowRect(m_window.GetHandle(), outer)) return false;
  return outer.left <= cursor.x && cursor.x < outer.right && outer.top <= cursor.y && cursor.y < outer.bottom;
}

void CCursorVisibility::Update(uint32_t elapsed) {
  if (!m_isHideCursor() || m_hidden) {
    m_idleTime = 0;
    return;
  }
  // Off the window the count pauses and keeps its value.
  if (!IsCursorOverWindow()) return;
  m_idleTime += elapsed;
  if (m_idleTime >= kIdleTimeToHide) {
    m_window.SetCursorVisible(false);
    m_hidden = true;
  }
}

void CCursorVisibility::Reset() {
  if (m_hidden) {
    m_window.SetCursorVisible(true);
    m_hidden = false;
  }
  m_idleTime = 0;
}

int CCursorVisibility::OnMessage(HWND /*window*/, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
  switch (message) {
    case WM_ACTIVATE:
      // A nonzero high word means the window is minimized, which counts as losing activation
      // whatever the low word says.
      if (HIWORD(wParam) != 0 || (LOWORD(wParam) != WA_ACTIVE && LOWORD(wParam) != WA_CLICKACTIVE)) {
        m_window.SetCursorVisible(true);
      }
      Reset();
      break;
    case WM_ACTIVATEAPP:
      if (wParam == 0) m_window.SetCursorVisible(true);
      Reset();
      break;
    case WM_NCACTIVATE:
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
    case WM_MOUSEWHEEL:
      Reset();
      break;
    default:
      if (IsMouseButtonMessage(message)) Reset();
      break;
  }
  return 0;
}

CIntPoint GetCursorPosition(const CMainWindow& window) {
  double x = 0;
  double y = 0;
  if (!window.GetCursorPicturePoint(x, y)) return {};
  return {static_cast<int32_t>(x), static_cast<int32_t>(y)};
}

}  // namespace kvq
