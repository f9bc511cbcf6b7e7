/*
 * Runs an application from window creation to teardown and keeps the process-wide pointers to the
 * current application and display. Run makes its object current, then registers it as a listener,
 * enters the subclass's loop and undoes those steps afterwards. A close request only clears
 * m_running, which the loop learns from PumpMessages.
 */
#include "foundation/application.h"

#include "platform/window.h"

namespace kvq {
namespace {

CApplication* g_currentApplication = nullptr;
CDirectDrawDisplay* g_currentDisplay = nullptr;
bool g_screenStale = false;

}  // namespace

CApplication::~CApplication() {
  // Another application may be current by now; its pointer is left alone.
  if (g_currentApplication == this) ClearCurrentApplication();
}

int CApplication::Configure(CWindowConfig& config) {
  config.title = "Application";
  config.className = "APPLICATION";
  config.clientWidth = 800;
  config.clientHeight = 600;
  config.style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  return 0;
}

// An exception from any step passes through to the program entry; the
// remaining steps are skipped.
int CApplication::Run() {
  m_running = true;
  m_ended = false;
  CWindowConfig config;
  // These three early returns come before the object is made current, so they skip EndRun:
  // Terminate is not called even when Initialize refuses.
  if (Configure(config) != 0) return 1;
  if (m_mainWindow.Create(config) != 0) return 2;
  if (Initialize() != 0) return 3;
  m_mainWindow.Show(true);
  m_mainWindow.Attach();
  // Must precede AddMessageListener, which finds the window through this pointer and does nothing
  // while it is null.
  SetCurrentApplication(this);
  // After the window: at equal priority the window's own handling runs first.
  AddMessageListener(this, 0);
  MainLoop();
  EndRun();
  // Must come before the pointer is cleared, or the removal would do nothing.
  RemoveMessageListener(this);
  ClearCurrentApplication();
  return 0;
}

void CApplication::EndRun() {
  if (m_ended) return;
  // Set before Terminate, so that a call to EndRun from within the teardown returns at once.
  m_ended = true;
  Terminate();
  SendMessage(m_mainWindow.GetHandle(), WM_DESTROY, 0, 0);
}

bool CApplication::PumpMessages() {
  PumpWaitingMessages();
  return m_running;
}

int CApplication::OnMessage(HWND, UINT message, WPARAM, LPARAM) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  if (message == WM_CLOSE) {
    if (QueryClose() == 0) m_running = false;
    // Returned for a refused close as well, with the loop still running.
    return 1;
  }
  return 0;
}

CApplication* GetCurrentApplication() { return g_currentApplication; }
void SetCurrentApplication(CApplication* application) { g_currentApplication = application; }
void ClearCurrentApplication() { g_currentApplication = nullptr; }

HWND GetMainWindowHandle() {
  return g_currentApplication ? g_currentApplication->GetMainWindow().GetHandle() : nullptr;
}

void SetCurrentDisplay(CDirectDrawDisplay* display) { g_currentDisplay = display; }
void ClearCurrentDisplay() { g_currentDisplay = nullptr; }
CDirectDrawDisplay* GetCurrentDisplay() { return g_currentDisplay; }

void AddMessageListener(CMessageListener* listener, int priority) {
  if (g_currentApplication) g_currentApplication->GetMainWindow().GetListeners().Add(listener, priority);
}

void RemoveMessageListener(CMessageListener* listener) {
  if (g_currentApplication) g_currentApplication->GetMainWindow().GetListeners().Remove(listener);
}

void SetScreenStale() {
  g_screenStale = true;
  InvalidateRect(GetMainWindowHandle(), false);
}

bool IsScreenStale() { return g_screenStale; }

}  // namespace kvq
