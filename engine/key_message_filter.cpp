#include "engine/key_message_filter.h"

#include "platform/window.h"

namespace kvq {

namespace {

// F10 is a system key on the desktop; the engine takes it like any other key.
constexpr WPARAM kF10 = VK_F10;

// Deactivated (WA_INACTIVE) or minimised (nonzero high word).
bool LosesKeyboard(WPARAM activation) {
  const WORD state = LOWORD(activation);
  return (state != WA_ACTIVE && state != WA_CLICKACTIVE) || HIWORD(activation) != 0;
}

}  // namespace

int CKeyMessageFilter::Press(HWND window, WPARAM key) {
  if (m_held) return static_cast<int>(SendMessage(window, WM_ENGINE_KEYREPEAT, key, 0));
  m_held = true;
  m_heldKey = static_cast<int32_t>(key);
  return static_cast<int>(SendMessage(window, WM_ENGINE_KEYDOWN, key, 0));
}

void CKeyMessageFilter::Release(HWND window, WPARAM key) {
  if (!m_held) return;
  SendMessage(window, WM_ENGINE_KEYUP, key, 0);
  m_held = false;
}

int CKeyMessageFilter::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
  switch (message) {
    case WM_KEYDOWN:
      Press(window, wParam);
      return 1;
    case WM_KEYUP:
      Release(window, wParam);
      return 1;
    case WM_SYSKEYDOWN:
      // Alt combinations stay with the desktop.
      if (wParam != kF10) return 0;
      return Press(window, wParam) != 0 ? 1 : 0;
    case WM_SYSKEYUP:
      Release(window, wParam);
      return 0;
    case WM_ACTIVATE:
      if (LosesKeyboard(wParam)) Release(window, static_cast<WPARAM>(m_heldKey));
      return 0;
    case WM_ACTIVATEAPP:
      if (wParam == 0) Release(window, static_cast<WPARAM>(m_heldKey));
      return 0;
    default:
      return 0;
  }
}

}  // namespace kvq
