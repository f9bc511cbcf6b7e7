#pragma once

#include <cstdint>
#include <memory>

#include "engine/config_sound_settings.h"
#include "engine/frame_time.h"
#include "engine/screen_stack.h"
#include "foundation/message_listener.h"
#include "graphics/direct_draw_display.h"
#include "platform/logind_inhibitor.h"
#include "sound/silent_sound_buffer.h"

namespace kvq {

class CMainWindow;

// The engine's top object: owns the display, the silent sound buffer, the
// frame time and the screen stack, runs the program's phases in order and
// answers the main window's messages that concern the whole program.
class CEngineSystem : public CMessageListener {
 public:
  // Screen kinds: 2 windowed 800 x 600, 6 to 8 full screen at 16, 24, 32 bits.
  static constexpr int32_t kScreenWindowed = 2;

  ~CEngineSystem() override;
  CEngineSystem(const CEngineSystem&) = delete;
  CEngineSystem& operator=(const CEngineSystem&) = delete;

  int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
    return OnWindowMessage(window, message, wParam, lParam);
  }

  // Check, display, first screen, main loop, shutdown, final save; only a failed check stops early.
  virtual void Run();
  // True when the mode was applied; posts 0x8003 before and 0x8002 after it.
  bool ChangeScreenMode(int32_t kind);
  void Redraw();
  void Repaint();
  // The kind Alt+Enter switches to from the current mode.
  int32_t ToggledScreenKind() const;

  int32_t GetFrameTime() { return m_frameTime.GetFrameTime(); }
  CFrameTime& GetFrameTimeRules() { return m_frameTime; }
  CScreenStack& GetScreenStack() { return m_stack; }
  CDirectDrawDisplay& GetDisplay() { return m_display; }
  bool IsStarted() const { return m_started; }
  bool IsWindowActive() const { return m_windowActive; }

 protected:
  CEngineSystem();

  // False when the program cannot draw: the run ends there.
  virtual bool Check();
  virtual void LoadDefinitions();
  virtual void InitDisplay();
  virtual void StartFirstScreen() {}
  virtual int MainLoop();
  virtual void Shutdown();
  virtual void SaveSharedData() {}
  virtual int OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // Ends a pass: the frame limiter sleeps out the frame period. A runner on a
  // virtual clock advances its clock instead.
  virtual void PaceFrame();

  // One pass of the main loop after the messages were pumped.
  void RunFrame();
  // Holds the locks that the settings ask for, as they stand now.
  void KeepPowerLocks();
  // Shutdown and the shared data's save, once: after the main loop, or
  // earlier when the session ends.
  void FinishRun();
  static CMainWindow* MainWindowOrNull();

 private:
  void OnActivate(bool active);
  int OnSize();
  // lParam of WM_SIZING: the proposed outer rectangle, changed in place.
  void OnSizing(WPARAM edge, RECT& proposed);
  int OnPaint();
  int OnEraseBackground();
  int OnSystemCommand(WPARAM command);
  int OnConfigChanged(int32_t id, int32_t value);
  int OnEndSession(WPARAM ending);
  void OnInitMenu(HMENU menu);
  int OnCommand(UINT command);
  // The volume control and the web site need the window back before another program starts.
  void LeaveFullScreenNow();
  void OpenVolumeControl();
  void OpenWebSite();
  void ShowTextFile(const char* relativePath, const char* titleUtf8);
  void ShowVersion();
  // True when the player may end the game: the exit question is off or answered Yes.
  bool ConfirmExit() const;
  // What the window shows before the start and once the screen is stale.
  void PaintBlack() const;
  // The best full-screen kind the display offers, 0 when none exists.
  int32_t BestFullScreenKind() const;

  bool m_started = false;
  bool m_finished = false;
  bool m_sizing = false;
  bool m_windowActive = true;
  bool m_applicationActive = true;
  bool m_modeAvailable[3] = {false, false, false};  // 800 x 600 at 16, 24, 32 bits
  CConfigSoundSettings m_soundSettings;
  CDirectDrawDisplay m_display;
  CSilentSoundBuffer m_silentBuffer;
  CFrameTime m_frameTime;
  CScreenStack m_stack;
  // The settings' refusals of suspend, and of the screen saver and the monitor's power-off.
  CLogindInhibitor m_sleepLock{"sleep", "Pavane", "The game's settings refuse suspend while it runs"};
  CLogindInhibitor m_idleLock{"idle", "Pavane", "The game's settings keep the screen on while it is in front"};
};

// Posts WM_CLOSE to the main window, which ends the main loop without asking.
void RequestExit();

}  // namespace kvq
