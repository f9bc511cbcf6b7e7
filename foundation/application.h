#pragma once

#include "foundation/main_window.h"
#include "foundation/message_listener.h"
#include "foundation/window_config.h"

namespace kvq {

class CDirectDrawDisplay;

// The base of the program's application object: asks the subclass for the
// window parameters, creates and shows the main window, runs the subclass's
// main loop and tears down in a fixed order.
class CApplication : public CMessageListener {
 public:
  CApplication() = default;
  // Stops being the current application (an exception may have ended Run early).
  ~CApplication() override;
  CApplication(const CApplication&) = delete;
  CApplication& operator=(const CApplication&) = delete;

  // WM_CLOSE asks QueryClose and never lets the window be destroyed; WM_DESTROY posts the quit message.
  int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  // 0 after a normal end; 1 Configure refused, 2 the window failed, 3 Initialize refused.
  int Run();
  // Dispatches every waiting message; false once the main loop should end.
  bool PumpMessages();
  void Quit() { m_running = false; }
  // The end of the run: Terminate, then the window's WM_DESTROY. Runs once:
  // an end forced from inside the main loop (the session ending) is not
  // repeated when the loop returns.
  void EndRun();
  CMainWindow& GetMainWindow() { return m_mainWindow; }

 protected:
  virtual void MainLoop() = 0;
  // Nonzero refuses. The base fills title "Application", class "APPLICATION",
  // client 800 x 600 and style 0xCA0000 (caption, system menu, minimise box).
  virtual int Configure(CWindowConfig& config);
  virtual int Initialize() { return 0; }
  // 0 lets the window close.
  virtual int QueryClose() { return 0; }
  virtual int Terminate() { return 0; }

 private:
  CMainWindow m_mainWindow;
  bool m_running = false;
  bool m_ended = false;
};

CApplication* GetCurrentApplication();
void SetCurrentApplication(CApplication* application);
void ClearCurrentApplication();
// The current application's window, or null.
HWND GetMainWindowHandle();

void SetCurrentDisplay(CDirectDrawDisplay* display);
void ClearCurrentDisplay();
CDirectDrawDisplay* GetCurrentDisplay();

// Register with the current application's main window; nothing without one.
void AddMessageListener(CMessageListener* listener, int priority);
void RemoveMessageListener(CMessageListener* listener);

// One-way: from now on the window shows black instead of the back picture
// (the error boxes set it). Invalidates the main window, or every window.
void SetScreenStale();
bool IsScreenStale();

}  // namespace kvq
