/*
 * Takes the program from its start-up checks through the frame loop to its shutdown, and switches
 * display modes along the way. Run calls the phases in order, and most of them are virtual so that
 * a derived engine can extend them. In the loop, pumped messages change the activity flags and
 * settings, and the pass that follows reads them to decide whether to update, draw or wait.
 * InitDisplay fills m_modeAvailable, which the full-screen choices depend on, so it has to come
 * before them.
 */
#include "engine/engine_system.h"

#include <algorithm>

#include "engine/diagnosis_report.h"
#include "engine/movie_node.h"
#include "engine/screen_base.h"
#include "engine/startup_check.h"
#include "engine/system_config.h"
#include "foundation/application.h"
#include "foundation/clock.h"
#include "foundation/file_stream.h"
#include "foundation/frame_limiter.h"
#include "foundation/input_method.h"
#include "foundation/runtime_random.h"
#include "graphics/draw_transform.h"
#include "graphics/image32.h"
#include "graphics/image_cache.h"
#include "scene/animation_definition.h"
#include "platform/message_box.h"
#include "platform/sjis_utf8.h"
#include "platform/window.h"
#include "scene3d/node3d_factory.h"
#include "script/runtime/frame_timing.h"
#include "sound/sound_device.h"
#include "sound/sound_instruction_builder.h"
#include "sound/sound_probe.h"
#include "text/balloon_node_factory.h"
#include "text/balloon_padding_table.h"
#include "text/dynamic_text_node.h"
#include "text/font_definitions.h"
#include "text/glyph_cache.h"
#include "text/raster_font.h"
#include "text/text_node_factory.h"
#include "text/text_style.h"

namespace kvq {

namespace {

// The index here is also that of m_modeAvailable, and adding kFirstFullScreenKind to it gives the
// screen kind: index 1 is 24 bits and kind 7.
constexpr int kBitsOfMode[3] = {16, 24, 32};
constexpr int32_t kFirstFullScreenKind = 6;  // 800 x 600 at 16 bits; 7 and 8 follow

// The screens draw 800 x 600, but a 640 x 480 mode has a smaller back picture: never draw past it.
CIntRect PictureRect(const CImage32& picture) {
  return CIntRect{0, 0, std::min(picture.GetWidth(), 800), std::min(picture.GetHeight(), 600)};
}

}  // namespace

// The stack is given the frame time, which works because m_frameTime is declared before m_stack
// and so is built first and destroyed last.
CEngineSystem::CEngineSystem() : m_soundSettings(GetSystemConfig()), m_display(800, 600), m_stack(m_frameTime) {
  AddMessageListener(this, 0);
  SetCurrentDisplay(&m_display);
  AddSoundDeviceUser();
  RegisterSoundCommands();
  RegisterMovieNodes();
  RegisterTextNodes();
  RegisterBalloonNodes();
  RegisterDynamicTextNodes();
  RegisterNode3DMaker();
}

// Shutdown closes the silent buffer too, but a run that Check stops returns before reaching it.
// The buffer was created from the sound device's DirectSound object, so it is closed before the
// device is released.
CEngineSystem::~CEngineSystem() {
  m_silentBuffer.Close();
  ReleaseSoundDevice();
  if (CMainWindow* window = MainWindowOrNull()) {
    int width = 0;
    int height = 0;
    window->GetClientSize(width, height);
    // Goes back to windowed mode at the window's present client size while the display is still
    // registered as the current one.
    m_display.ChangeMode(false, width, height, 0);
    // The input method's switch is remembered per program run: hand it back with the window.
    RestoreIme(window->GetHandle());
  }
  ClearCurrentDisplay();
  RemoveMessageListener(this);
}

CMainWindow* CEngineSystem::MainWindowOrNull() {
  CApplication* application = GetCurrentApplication();
  return application != nullptr ? &application->GetMainWindow() : nullptr;
}

void CEngineSystem::Run() {
  if (!Check()) return;
  InitDisplay();
  StartFirstScreen();
  MainLoop();
  FinishRun();
}

void CEngineSystem::FinishRun() {
  if (m_finished) return;
  // Set before the work starts, so a second call returns at once, even one made while Shutdown is
  // running.
  m_finished = true;
  Shutdown();
  SaveSharedData();
}

// The diagnosis report is written before the DirectDraw test, so a machine that cannot draw still
// gets one. Without diagnosis only the sound is probed.
bool CEngineSystem::Check() {
  if (GetSystemConfig().IsDiagnosis()) {
    CStartupCheck check;
    check.Run();
    WriteDiagnosisReport(check, CFilePath("UserData/Info.txt"));
  } else {
    ProbeSound();
  }
  if (HasDirectDraw()) return true;
  HWND window = GetMainWindowHandle();
  if (window != nullptr) ShowWindow(window, SW_HIDE);
  ShowMessageBox(window,
                 Utf8ToSjis("DirectDrawがインストールされていないか正常ではありません。\nプログラムの起動を中止します。\n"),
                 "Pavane", MB_TOPMOST | MB_ICONERROR);
  return false;
}

// Padding and font definitions are cleared before the files are looked for, so a missing file
// leaves its table empty instead of keeping entries from an earlier load.
void CEngineSystem::LoadDefinitions() {
  // The files are optional.
  CBalloonPaddingTable::Get().Clear();
  ClearFontDefinitions();
  const CFilePath balloonPaddings("System/BalloonPadding.def");
  if (ArchiveEntryExists(balloonPaddings)) LoadBalloonPadding(balloonPaddings);
  const CFilePath fontDefinitions("System/Font.def");
  if (ArchiveEntryExists(fontDefinitions)) LoadFontDefinitions(fontDefinitions);
  const CFilePath textStyles("System/TextStyle.def");
  if (ArchiveEntryExists(textStyles)) GetTextStyleTable().Load(textStyles);
}

void CEngineSystem::InitDisplay() {
  const CSystemConfig& config = GetSystemConfig();
  // The silent buffer plays only with the noise-cut setting on and a working DirectSound object;
  // otherwise it is never created.
  if (SoundEnabled && config.IsNoiseCut() && GetSoundDevice() != nullptr &&
      GetSoundDevice()->GetDirectSound() != nullptr) {
    m_silentBuffer.Create(GetSoundDevice()->GetDirectSound());
    m_silentBuffer.Play();
  }
  bool anyMode = false;
  for (int i = 0; i < 3; ++i) {
    // These results are kept for the whole run: the menu and the full-screen toggle use them later
    // without asking the display again.
    m_modeAvailable[i] = IsDisplayModeAvailable(800, 600, kBitsOfMode[i]);
    anyMode = anyMode || m_modeAvailable[i];
  }
  CMainWindow* window = MainWindowOrNull();
  // With no full-screen mode to switch to, the window loses its maximize box.
  if (!anyMode && window != nullptr) {
    SetWindowStyle(window->GetHandle(), GetWindowStyle(window->GetHandle()) & ~WS_MAXIMIZEBOX);
  }
  DetectGlyphCacheMemory();
  BeginTimerResolution();
  srand(GetMilliseconds());
  if (window != nullptr) {
    DisableIme(window->GetHandle());
    window->SetFixedSize(config.IsLockWindowSize());
  }
  const int32_t kind = config.GetScreenKind();
  // Kind 7 gives mode 1, full screen at 24 bits if available. Kind 2 gives -4 and falls to the
  // window, as do kinds 3 to 5 and any mode the display lacks.
  const int mode = kind - kFirstFullScreenKind;
  if (mode >= 0 && mode < 3 && m_modeAvailable[mode]) {
    m_display.ChangeMode(true, 800, 600, kBitsOfMode[mode]);
  } else {
    m_display.ChangeMode(false, 800, 600, 0);
  }
  GetFrameLimiter().SetFps(static_cast<uint32_t>(config.GetBaseFPS()));
}

int CEngineSystem::MainLoop() {
  // The flags are set before the first pump, so messages handled there already find the program
  // started and active.
  m_started = true;
  m_windowActive = true;
  m_applicationActive = true;
  m_frameTime.Start();
  CApplication* application = GetCurrentApplication();
  while (application != nullptr && application->PumpMessages()) {
    KeepPowerLocks();
    RunFrame();
    PaceFrame();
  }
  return 0;
}

void CEngineSystem::PaceFrame() { GetFrameLimiter().Wait(); }

// Suspend is refused for as long as the game runs; the screen saver and the
// monitor's power-off only while the game is the application in front: the
// login manager's idle lock for both, and the display server's own saver for
// the screen saver.
void CEngineSystem::KeepPowerLocks() {
  const CSystemConfig& config = GetSystemConfig();
  // The settings are read again on each pass, so a changed option takes effect without a restart.
  m_sleepLock.Hold(config.IsCancelSleep());
  m_idleLock.Hold(m_applicationActive && (config.IsCancelScreenSave() || config.IsCancelMonitorOff()));
  SuspendScreenSaver(m_applicationActive && config.IsCancelScreenSave());
}

void CEngineSystem::RunFrame() {
  m_stack.PreUpdate();
  const int32_t ms = m_frameTime.GetFrameTime();
  // With auto-pause on, an inactive window skips drawing altogether, and the stack is updated only
  // in the case below. With it off, the game runs on in the background.
  if (m_windowActive || !GetSystemConfig().IsAutoPause()) {
    const CDrawTransform identity;
    m_stack.Update(static_cast<uint32_t>(ms));
    m_stack.UpdateTransform(identity);
    // Without a back picture the drawing is skipped, but AfterPresent still runs.
    if (CImage32* picture = m_display.GetBackPicture()) m_stack.Present(*picture, identity, PictureRect(*picture));
    m_stack.AfterPresent(&m_display);
  } else if (IsTimeCritical() || m_frameTime.IsSoundSynced()) {
    // A movie's time (or a time-critical script's) or a leading sound's keeps running while the
    // window waits in the background.
    m_stack.Update(static_cast<uint32_t>(ms));
  }
}

// The power locks are let go first. The stack shuts down before the caches are emptied, so the
// screens are done with their images, fonts and glyphs by then. Time-critical and sound-sync
// states are global and would otherwise outlive the run.
void CEngineSystem::Shutdown() {
  m_sleepLock.Hold(false);
  m_idleLock.Hold(false);
  SuspendScreenSaver(false);
  m_stack.Shutdown();
  SetTimeCritical(false);
  SoundSyncState.active = 0;
  GetImageCache().PurgeUnused();
  GetAnimationDefinitionCache().Purge();
  ClearRasterFontCache();
  ClearFontDefinitions();
  GetGlyphCache().Clear();
  GetTextStyleTable().Clear();
  m_silentBuffer.Close();
}

// Both notices are posted, so they are handled at a later pump, after this call has returned. If
// ChangeMode fails, the first is already queued and the second is not sent.
bool CEngineSystem::ChangeScreenMode(int32_t kind) {
  HWND window = GetMainWindowHandle();
  PostMessage(window, WM_ENGINE_SCREENMODE_CHANGING, 0, kind);
  if (window != nullptr) InvalidateRect(window, false);
  struct CMode {
    bool fullScreen;
    int32_t width, height, bits;
  };
  static constexpr CMode kModes[] = {{false, 640, 480, 0}, {false, 800, 600, 0}, {true, 640, 480, 16},
                                     {true, 640, 480, 24}, {true, 640, 480, 32}, {true, 800, 600, 16},
                                     {true, 800, 600, 24}, {true, 800, 600, 32}};
  // Kinds count from 1, so kind 7 takes entry 6, full screen 800 x 600 at 24 bits. A kind outside
  // 1 to 8 leaves the mode alone but is still redrawn and announced.
  if (kind >= 1 && kind <= 8) {
    const CMode& mode = kModes[kind - 1];
    if (m_display.ChangeMode(mode.fullScreen, mode.width, mode.height, mode.bits) != 0) return false;
  }
  Redraw();
  PostMessage(window, WM_ENGINE_SCREENMODE_CHANGED, 0, kind);
  return true;
}

// Draws the top screen alone into the back picture, invalidated first so that it does not count as
// up to date. Repaint adds the AfterPresent step that a normal pass ends with.
void CEngineSystem::Redraw() {
  CScreenBase* top = m_stack.GetTop();
  CImage32* picture = m_display.GetBackPicture();
  if (top == nullptr || picture == nullptr) return;
  top->Invalidate();
  top->Present(*picture, CDrawTransform(), PictureRect(*picture));
}

void CEngineSystem::Repaint() {
  Redraw();
  if (CScreenBase* top = m_stack.GetTop()) top->AfterPresent(&m_display);
}

// Prefers the deepest mode that does not exceed the desktop's depth: a 24-bit desktop offering
// only 16 and 32 bits gets kind 6. If none fits, the loop takes the deepest available, so a 16-bit
// desktop offering only 32 bits gets kind 8.
int32_t CEngineSystem::BestFullScreenKind() const {
  const int depth = GetDesktopColorDepth();
  if (depth >= 32 && m_modeAvailable[2]) return 8;
  if (depth > 23 && m_modeAvailable[1]) return 7;
  if (depth > 15 && m_modeAvailable[0]) return 6;
  for (int i = 2; i >= 0; --i) {
    if (m_modeAvailable[i]) return kFirstFullScreenKind + i;
  }
  return 0;
}

int32_t CEngineSystem::ToggledScreenKind() const {
  if (m_display.IsFullScreen()) return kScreenWindowed;
  const int32_t best = BestFullScreenKind();
  // A display without full-screen modes yields 0, which is no kind to switch to, so the toggle
  // stays windowed.
  return best != 0 ? best : kScreenWindowed;
}

// Posting returns at once, so the caller's frame can finish before the close is handled.
void RequestExit() { PostMessage(GetMainWindowHandle(), WM_CLOSE, 0, 0); }

}  // namespace kvq
