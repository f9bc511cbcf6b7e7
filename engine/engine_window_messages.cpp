// The engine system's answers to the main window's messages: activation,
// painting, sizing, closing, the session's end, power and screen-saver
// requests, Alt+Enter and the configuration changes that concern the whole
// program. The menu's commands are in engine_menu_commands.cpp.
#include <vector>

#include "engine/engine_system.h"
#include "engine/screen_base.h"
#include "engine/system_config.h"
#include "foundation/application.h"
#include "foundation/frame_limiter.h"
#include "foundation/main_window.h"
#include "platform/window_backend.h"
#include "platform/message_box.h"
#include "platform/sjis_utf8.h"
#include "platform/window.h"
#include "sound/sound_probe.h"

namespace kvq {

int CEngineSystem::OnWindowMessage(HWND /*window*/, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      return OnSize();
    case WM_SIZING:
      if (lParam != 0) OnSizing(wParam, *reinterpret_cast<RECT*>(lParam));
      return 0;
    case WM_ACTIVATE:
      OnActivate(LOWORD(wParam) == WA_ACTIVE || LOWORD(wParam) == WA_CLICKACTIVE);
      return 0;
    case WM_ACTIVATEAPP:
      m_applicationActive = wParam != 0;
      return 0;
    case WM_PAINT:
      return OnPaint();
    case WM_ERASEBKGND:
      return OnEraseBackground();
    case WM_SYSKEYUP:
      if (wParam != static_cast<WPARAM>(VK_RETURN)) return 0;
      GetSystemConfig().SetScreenKind(ToggledScreenKind());
      return 1;
    case WM_SYSCOMMAND:
      return OnSystemCommand(wParam);
    case WM_QUERYENDSESSION:
      if (!ConfirmExit()) return -1;
      if (CApplication* application = GetCurrentApplication()) application->Quit();
      return 1;
    case WM_ENDSESSION:
      return OnEndSession(wParam);
    case WM_POWER:
      if (wParam != PWR_SUSPENDREQUEST) return 0;
      return GetSystemConfig().IsCancelSleep() ? -1 : 1;
    case WM_POWERBROADCAST:
      return wParam == PBT_APMQUERYSUSPEND && GetSystemConfig().IsCancelSleep() ? BROADCAST_QUERY_DENY : 0;
    case WM_COMMAND:
      return OnCommand(LOWORD(wParam));
    case WM_INITMENU:
      OnInitMenu(reinterpret_cast<HMENU>(wParam));
      return 0;
    case WM_IME_NOTIFY:
      // The input method's status window never opens over the game.
      return wParam == IMN_OPENSTATUSWINDOW ? 1 : 0;
    case WM_ENGINE_CONFIG_CHANGED:
      return OnConfigChanged(static_cast<int32_t>(wParam), static_cast<int32_t>(lParam));
    default:
      return 0;
  }
}

// A size the player dragged becomes the client size the picture is scaled to.
int CEngineSystem::OnSize() {
  if (GetSystemConfig().IsLockWindowSize() || m_display.IsFullScreen() || m_sizing) return 0;
  m_frameTime.SetScreenChanged();
  if (CMainWindow* window = MainWindowOrNull()) window->SyncClientSize();
  return 0;
}

// A dragged edge keeps the client area at 4:3: the dragged side decides and the
// other follows; Shift frees the shape, a locked size keeps the configured one.
void CEngineSystem::OnSizing(WPARAM edge, RECT& proposed) {
  CMainWindow* window = MainWindowOrNull();
  if (window == nullptr) return;
  m_sizing = true;
  const CSystemConfig& config = GetSystemConfig();
  RECT outer{};
  if (config.IsLockWindowSize()) {
    window->CalcWindowRectForClient(RECT{0, 0, config.GetWidth(), config.GetHeight()}, outer);
    proposed.right = proposed.left + (outer.right - outer.left);
    proposed.bottom = proposed.top + (outer.bottom - outer.top);
  } else if (!IsKeyDown(VK_SHIFT)) {
    RECT client{};
    window->MeasureClientRect(proposed, client);
    if (edge == WMSZ_TOP || edge == WMSZ_BOTTOM) {
      client.right = static_cast<int>(client.bottom * 1.3333333333333333);
      window->CalcWindowRectForClient(client, outer);
      proposed.right = proposed.left + (outer.right - outer.left);
    } else if (edge >= WMSZ_LEFT && edge <= WMSZ_BOTTOMRIGHT) {
      client.bottom = static_cast<int>(client.right * 0.75);
      window->CalcWindowRectForClient(client, outer);
      if (edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT) {
        proposed.top = proposed.bottom - (outer.bottom - outer.top);
      } else {
        proposed.bottom = proposed.top + (outer.bottom - outer.top);
      }
    }
  }
  m_sizing = false;
}

void CEngineSystem::OnActivate(bool active) {
  if (!m_started || IsScreenStale()) {
    PaintBlack();
  } else if (active) {
    Redraw();
    if (!m_display.IsFullScreen()) {
      if (CScreenBase* top = m_stack.GetTop()) top->AfterPresent(&m_display);
      if (CMainWindow* window = MainWindowOrNull()) window->UpdateMenuBar();
    }
    m_frameTime.SetScreenChanged();
  }
  m_windowActive = active;
  if (active && GetSystemConfig().IsAutoPause()) GetFrameLimiter().Reset();
}

int CEngineSystem::OnPaint() {
  if (m_started && !IsScreenStale()) {
    Repaint();
    return 0;
  }
  PaintBlack();
  return 1;
}

// While another program is in front, the window's picture is put back at once.
int CEngineSystem::OnEraseBackground() {
  if (m_display.IsSwitchPending() || !m_started || IsScreenStale()) return 0;
  const HWND window = GetMainWindowHandle();
  if ((!m_display.IsFullScreen() || m_windowActive) && !IsIconic(window) && !m_applicationActive) Repaint();
  return 1;
}

int CEngineSystem::OnSystemCommand(WPARAM command) {
  switch (command & 0xFFF0) {
    case SC_MAXIMIZE:
      if (const int32_t kind = BestFullScreenKind(); kind != 0) GetSystemConfig().SetScreenKind(kind);
      return 1;
    case SC_CLOSE:
      if (!ConfirmExit()) return 1;
      if (CApplication* application = GetCurrentApplication()) application->Quit();
      return 0;
    case SC_SCREENSAVE:
      return GetSystemConfig().IsCancelScreenSave() ? 1 : 0;
    case SC_MONITORPOWER:
      return GetSystemConfig().IsCancelMonitorOff() ? 1 : 0;
    default:
      return 0;
  }
}

// The session ends with the game running: the end steps run here, and the
// main loop's own end, which follows, does not repeat them. An end that was
// called off (wParam 0, another program refused) changes nothing.
int CEngineSystem::OnEndSession(WPARAM ending) {
  if (ending == 0) return 0;
  m_stack.Shutdown();
  CApplication* application = GetCurrentApplication();
  if (application != nullptr) application->Quit();
  FinishRun();
  if (application != nullptr) application->EndRun();
  return 0;
}

bool CEngineSystem::ConfirmExit() const {
  if (!GetSystemConfig().IsValidExitDialog()) return true;
  static const std::string text = Utf8ToSjis("Pavaneを終了しますか？");
  static const std::string caption = Utf8ToSjis("終了の確認");
  return ShowMessageBox(GetMainWindowHandle(), text, caption,
                        MB_YESNO | MB_TOPMOST | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

void CEngineSystem::PaintBlack() const {
  CMainWindow* window = MainWindowOrNull();
  if (window == nullptr || window->GetHandle() == nullptr) return;
  static const std::vector<uint32_t> black(800, 0xFF000000u);
  window->BlitToWindow(0, 0, 800, 600, CPixelView{black.data(), 800, 600, 0}, 0, 0);
}

int CEngineSystem::OnConfigChanged(int32_t id, int32_t value) {
  switch (id) {
    case kConfigBaseFPS:
      GetFrameLimiter().SetFps(static_cast<uint32_t>(value));
      return 1;
    case kConfigIsNoiseCut:
      if (SoundEnabled && value != 0 && m_silentBuffer.IsCreated()) {
        m_silentBuffer.Play();
      } else {
        m_silentBuffer.Stop();
      }
      return 1;
    case kConfigIsLockWindowSize:
      if (CMainWindow* window = MainWindowOrNull()) window->SetFixedSize(value != 0);
      return 0;
    case kConfigScreenKind:
      if (m_started) ChangeScreenMode(value);
      return 0;
    default:
      return 0;
  }
}

}  // namespace kvq
