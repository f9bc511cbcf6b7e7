#pragma once

#include "foundation/message_listener.h"
#include "foundation/window_config.h"
#include "platform/win_types.h"
#include "platform/window_backend.h"

namespace kvq {

// The program's one top-level window. Its procedure rescales mouse positions
// from the client size to the 800 x 600 picture and hands every message to its
// listener list, the window itself being one of the listeners. It also runs
// full screen (menu bar parked above the screen's top edge, pulled down when
// the cursor touches the top), remembers the windowed position, counts mouse
// captures, tracks whether the last input was a key, and swallows the click
// that activated the window.
class CMainWindow : public CMessageListener {
 public:
  // Neither side of the client area is taken larger than this.
  static constexpr int kMaxClientSide = 16384;
  // A scaled picture of more pixels than this (256 MB) is not made: the
  // picture then shows at its own size.
  static constexpr int64_t kMaxScaledPixels = int64_t{64} << 20;

  CMainWindow() = default;
  ~CMainWindow() override;
  CMainWindow(const CMainWindow&) = delete;
  CMainWindow& operator=(const CMainWindow&) = delete;

  int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  // 0 on success; failures are fatal.
  int Create(const CWindowConfig& config);
  void Show(bool show);
  // Connects the object to its window procedure and listens at priority 0.
  void Attach();
  HWND GetHandle() const { return m_window; }
  CMessageListenerList& GetListeners() { return m_listeners; }

  void GetWindowPosition(int& x, int& y) const;
  int SetWindowPosition(int x, int y);
  void RememberWindowPosition();
  void GetClientSize(int& width, int& height) const;
  void GetDisplaySize(int& width, int& height) const;
  void GetWindowSize(int& width, int& height) const;
  void SetFixedSize(bool fixed);
  int SetClientSize(int width, int height);
  int SyncClientSize();
  void SetFullScreen(bool on, int width, int height);
  void SetModeChanging(bool changing) { m_modeChanging = changing; }
  void SetCursorVisible(bool visible);
  void BeginMouseCapture();
  void EndMouseCapture();
  // A capture begun here and not yet ended holds the mouse.
  bool IsMouseCaptured() const { return m_captureCount > 0; }
  bool IsKeyboardInput() const { return m_keyboardInput; }
  bool IsActive() const { return m_active; }
  // The factors that divide client coordinates, less the picture's offset,
  // into picture coordinates.
  void GetMouseScale(double& scaleX, double& scaleY) const;
  // Where the picture's top-left lies in the client area: (0, 0) in a window;
  // in full screen the picture is scaled to fit the screen with its aspect
  // kept, centred between black bars, and stays at the screen's top while
  // the menu bar is pulled down over it.
  void GetPictureOffset(int& x, int& y) const;
  // The point of the picture under the pointer, as the window shows the picture now (it may lie
  // outside the picture); false when the pointer cannot be read. GetCursorPosition truncates it.
  bool GetCursorPicturePoint(double& x, double& y) const;
  // Moves the pointer over that point of the picture as the window shows it now.
  void PutCursorOverPicturePoint(double x, double y) const;
  // The client point where the window shows that point of the picture now.
  POINT PictureToClient(double x, double y) const;
  // The size the picture is shown at when that is not its own, else 0 x 0.
  // Whoever presents the picture stretches it to this size first.
  void GetScaledSize(int& width, int& height) const;
  // Copies a rectangle of the shown picture (of the scaled picture when there
  // is one) from source to its place in the client area.
  void BlitToWindow(int x, int y, int width, int height, const CPixelView& source, int sourceX, int sourceY);
  void UpdateMenuBar();

  void CalcWindowRect(RECT& out, const CWindowConfig& config) const;
  void CalcWindowRectForClient(const RECT& client, RECT& out) const;
  void MeasureClientRect(const RECT& outer, RECT& client) const;
  int MeasureMenuBar(int width, int height, DWORD style) const;

 private:
  // The configured window's outer size and the screen's size.
  struct CPlacement {
    int outerWidth;
    int outerHeight;
    int screenWidth;
    int screenHeight;
  };

  static LRESULT WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LPARAM RescaleMouse(LPARAM lParam) const;
  // A client point to the picture point shown there; false while the picture is shown at no scale.
  bool ClientToPicture(double& x, double& y) const;
  int FilterInput(UINT message, LPARAM lParam);
  // 1 when the position is the last one seen (the move is dropped), else remembers it.
  int TrackMouse(int x, int y);
  void OnActivate(WPARAM wParam);
  void OnActivateApp(bool activated);
  bool IsNormalWindowed() const;
  CPlacement MeasurePlacement() const;
  // Fits the scaled size to the size the picture is shown at: the client
  // size in a window, the fitted size in full screen; 0 x 0 while that is the
  // picture's own size. True when the scaled picture has to be made anew.
  bool FitScaledSize();
  // The picture's place in full screen: (x, y) on the screen and its size.
  void GetFullScreenPlacement(int& x, int& y, int& width, int& height) const;
  void PaintBars();
  void ShowMenuBar();
  void HideMenuBar();
  void ReapplyMenuAndShow();

  CWindowConfig m_config;
  bool m_cursorVisible = true;
  HWND m_window = nullptr;
  CMessageListenerList m_listeners;
  bool m_active = true;
  bool m_minimised = false;
  // The full-screen window covers the screen; the picture is m_mode* large.
  int m_fullScreenWidth = 800;
  int m_fullScreenHeight = 600;
  int m_modeWidth = 800;
  int m_modeHeight = 600;
  // The client area beside the picture still shows what was there before.
  bool m_barsStale = false;
  int m_windowedX = 0;
  int m_windowedY = 0;
  int m_scaledWidth = 0;
  int m_scaledHeight = 0;
  bool m_hasMenuResource = false;
  bool m_menuBarShown = false;
  bool m_inMenuLoop = false;
  int m_menuBarHeight = 0;
  HMENU m_savedMenu = nullptr;
  int m_lastMouseX = -1;
  int m_lastMouseY = -1;
  bool m_keyboardInput = false;
  bool m_swallowClick = false;
  int m_captureCount = 0;
  bool m_modeChanging = false;
};

// The process-wide full-screen state of the main window.
bool IsFullScreen();
void GetScreenSize(int& width, int& height);

}  // namespace kvq
