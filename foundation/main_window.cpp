/*
 * Keeps the main window in one of two layouts, windowed or full screen, and converts between
 * screen, client and picture coordinates in both. Create comes first, then Attach; from then on
 * WindowProcedure rescales mouse positions, dispatches to the listeners, OnMessage among them, and
 * falls back on DefWindowProc. Sizes are stored in m_config, from which, or from the full-screen
 * placement, FitScaledSize derives the scaled size behind GetMouseScale and the point conversions.
 * Changes that expose the black bars only set m_barsStale, and the next BlitToWindow in full
 * screen paints them.
 */
#include "foundation/main_window.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "foundation/error_box.h"
#include "platform/sjis_utf8.h"
#include "platform/window.h"
#include "resources/menus.h"

namespace kvq {
namespace {

constexpr int kMainWindowFile = 10222;
constexpr int kPictureWidth = 800;
constexpr int kPictureHeight = 600;

// Kept outside the object so that IsFullScreen needs no window; the destructor clears it when it
// destroys one.
bool g_fullScreen = false;

// Client-area mouse messages whose position is a picture position once rescaled.
bool IsRescaledMouseMessage(UINT message) {
  // Wheel and non-client messages stay out, since their positions are screen coordinates, to which
  // the client scale does not apply.
  switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      return true;
    default:
      return false;
  }
}

bool IsButtonDown(UINT message) {
  switch (message) {
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool IsFullScreen() { return g_fullScreen; }

void GetScreenSize(int& width, int& height) {
  width = GetSystemMetrics(SM_CXSCREEN);
  height = GetSystemMetrics(SM_CYSCREEN);
}

CMainWindow::~CMainWindow() {
  // Done before the window is destroyed, so that messages sent during its destruction no longer
  // reach OnMessage through the list.
  m_listeners.Remove(this);
  if (m_window) {
    DestroyWindow(m_window);
    g_fullScreen = false;
  }
}

// The window class, its icons and cursor have no counterpart here: the window
// manager draws the frame and the toolkit its arrow.
int CMainWindow::Create(const CWindowConfig& config) {
  m_config = config;
  const std::vector<CMenuItem>* menu = config.menuId != 0 ? FindMenuResource(config.menuId) : nullptr;
  // Has to be set before anything is measured: MeasureMenuBar gives 0 without it, and both the
  // parked position and the outer size depend on that height.
  m_hasMenuResource = menu != nullptr;
  m_window = CreateMainWindow(CWindowCreateInfo{config.className, config.title, config.style, menu, WindowProcedure});
  if (!m_window) {
    RaiseFatalError(kMainWindowFile, 242, 0, "System Error", Utf8ToSjis("ウィンドウの生成に失敗しました"));
  }
  m_menuBarHeight = MeasureMenuBar(kPictureWidth, kPictureHeight, WS_POPUP | WS_SYSMENU);
  const CPlacement placement = MeasurePlacement();
  // On a 1920 wide screen an 800 wide window starts at 560. A window larger than the screen starts
  // at 0, not at a negative position that would hide its left or top edge.
  m_windowedX = std::max(0, (placement.screenWidth - placement.outerWidth) / 2);
  m_windowedY = std::max(0, (placement.screenHeight - placement.outerHeight) / 2);
  if (g_fullScreen) {
    // The parked layout: with a 20 pixel bar and a 1080 high screen the window starts at -20 and
    // is 1100 high, so its client area covers exactly the screen.
    SetWindowPos(m_window, 0, -m_menuBarHeight, m_fullScreenWidth, m_menuBarHeight + m_fullScreenHeight, SWP_NOZORDER);
  } else {
    SetWindowPos(m_window, m_windowedX, m_windowedY, placement.outerWidth, placement.outerHeight, SWP_NOZORDER);
  }
  return 0;
}

CMainWindow::CPlacement CMainWindow::MeasurePlacement() const {
  RECT outer;
  CalcWindowRect(outer, m_config);
  CPlacement placement{outer.right - outer.left, outer.bottom - outer.top, 0, 0};
  GetScreenSize(placement.screenWidth, placement.screenHeight);
  return placement;
}

void CMainWindow::Show(bool show) {
  if (!show) {
    ShowWindow(m_window, SW_HIDE);
    return;
  }
  // With a client side of 0 the window is not shown, but the focus is still requested.
  if (m_config.clientWidth != 0 && m_config.clientHeight != 0) ShowWindow(m_window, SW_SHOW);
  SetFocus(m_window);
}

// Needs the window made by Create. Until this runs, WindowProcedure finds no object for the window
// and leaves every message to DefWindowProc.
void CMainWindow::Attach() {
  SetWindowUserData(m_window, this);
  m_listeners.Add(this, 0);
}

LRESULT CMainWindow::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = static_cast<CMainWindow*>(GetWindowUserData(window));
  if (!self) return DefWindowProc(window, message, wParam, lParam);
  if (IsRescaledMouseMessage(message)) lParam = self->RescaleMouse(lParam);
  const int result = self->m_listeners.Dispatch(window, message, wParam, lParam);
  // A listener's 0 means that the default procedure should run, so it cannot also mean an answer
  // of 0. For these two messages -1 stands for that answer and keeps DefWindowProc out.
  if (result == -1 && (message == WM_QUERYENDSESSION || message == WM_IME_COMPOSITION)) return 0;
  if (result != 0) return result;
  return DefWindowProc(window, message, wParam, lParam);
}

LPARAM CMainWindow::RescaleMouse(LPARAM lParam) const {
  double x = GET_X_LPARAM(lParam);
  double y = GET_Y_LPARAM(lParam);
  if (!ClientToPicture(x, y)) return 0;
  // The casts drop the fraction: in a 900 high client area the vertical scale is 1.5, so y 451
  // becomes 300.67 and is passed on as 300.
  return MAKELPARAM(static_cast<int>(x), static_cast<int>(y));
}

bool CMainWindow::ClientToPicture(double& x, double& y) const {
  double scaleX = 0;
  double scaleY = 0;
  GetMouseScale(scaleX, scaleY);
  if (scaleX == 0 || scaleY == 0) return false;
  int offsetX = 0;
  int offsetY = 0;
  GetPictureOffset(offsetX, offsetY);
  x = (x - offsetX) / scaleX;
  y = (y - offsetY) / scaleY;
  return true;
}

int CMainWindow::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Must run before the switch: it compares a move with the last position seen, which TrackMouse
  // then overwrites.
  if (const int filtered = FilterInput(message, lParam)) return filtered;
  switch (message) {
    case WM_MOVE:
      // Moves made by full screen, a mode change or minimising are not recorded, because they
      // would replace the position the window is to return to.
      if (!g_fullScreen && !m_modeChanging && !IsIconic(window)) RememberWindowPosition();
      return 0;
    case WM_SIZE:
      if (wParam == SIZE_RESTORED) m_minimised = false;
      if (wParam == SIZE_MINIMIZED) m_minimised = true;
      return 0;
    case WM_ACTIVATE:
      OnActivate(wParam);
      return 0;
    case WM_ACTIVATEAPP:
      OnActivateApp(wParam != 0);
      return 0;
    case WM_NCMOUSEMOVE: {
      POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ScreenToClient(window, point);
      return TrackMouse(point.x, point.y);
    }
    case WM_MOUSEMOVE:
      return TrackMouse(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    // The system uses the low four bits of the command itself, so SC_MINIMIZE is recognised over a
    // span of 16 values. The result 0 lets the default procedure carry the command out.
    case WM_SYSCOMMAND:
      // Minimising: keep the position the window had.
      if (LOWORD(wParam) >= SC_MINIMIZE && LOWORD(wParam) <= SC_MINIMIZE + 0xF && !g_fullScreen) {
        RememberWindowPosition();
      }
      return 0;
    // A menu can be opened by key while the pointer is far from the top edge, so the bar is pulled
    // down here too.
    case WM_INITMENU:
      ShowMenuBar();
      return 0;
    case WM_ENTERMENULOOP:
      m_inMenuLoop = true;
      return 0;
    case WM_EXITMENULOOP:
      // Cleared first, since UpdateMenuBar does nothing during a menu loop; the pointer's position
      // then decides whether the bar stays.
      m_inMenuLoop = false;
      UpdateMenuBar();
      return 0;
    default:
      return 0;
  }
}

// Notes whether the last input came from the keyboard, and consumes the
// button press that activated the window.
int CMainWindow::FilterInput(UINT message, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      m_keyboardInput = true;
      return 0;
    case WM_MOUSEMOVE:
      // Windows can send a move message without any movement, so only a changed position counts as
      // mouse input.
      if (GET_X_LPARAM(lParam) != m_lastMouseX || GET_Y_LPARAM(lParam) != m_lastMouseY) m_keyboardInput = false;
      return 0;
    case WM_NCMOUSEMOVE:
    case WM_MOUSEWHEEL:
      m_keyboardInput = false;
      return 0;
    default:
      break;
  }
  if (!IsButtonDown(message)) return 0;
  m_keyboardInput = false;
  // The exchange uses the flag up, so only the first press after an activating click is consumed;
  // the 1 makes OnMessage return before its switch.
  return std::exchange(m_swallowClick, false) ? 1 : 0;
}

int CMainWindow::TrackMouse(int x, int y) {
  if (x == m_lastMouseX && y == m_lastMouseY) return 1;
  m_lastMouseX = x;
  m_lastMouseY = y;
  return 0;
}

void CMainWindow::OnActivate(WPARAM wParam) {
  // The high word tells whether the window is minimised, and such a window never counts as active.
  // Only activation by a click arms m_swallowClick; activation by key clears it, so the next press
  // gets through.
  const bool minimised = HIWORD(wParam) != 0;
  const WORD state = LOWORD(wParam);
  m_active = !minimised && (state == WA_ACTIVE || state == WA_CLICKACTIVE);
  m_minimised = minimised;
  m_swallowClick = !minimised && state == WA_CLICKACTIVE;
}

// In full screen the menu is detached while another program is active, so
// that its bar cannot show over the other program.
void CMainWindow::OnActivateApp(bool activated) {
  if (!activated) {
    // The test on m_savedMenu matters on a repeated deactivation: the menu is already detached
    // then, and a second GetMenu would overwrite the saved handle with null.
    if (g_fullScreen && !m_savedMenu) {
      m_savedMenu = GetMenu(m_window);
      SetMenu(m_window, nullptr);
    }
    return;
  }
  if (g_fullScreen) {
    m_barsStale = true;
    if (m_menuBarShown) {
      SetWindowPos(m_window, 0, 0, m_fullScreenWidth, m_fullScreenHeight, 0);
    } else {
      SetWindowPos(m_window, 0, -m_menuBarHeight, m_fullScreenWidth, m_menuBarHeight + m_fullScreenHeight, 0);
    }
  }
  // Stands outside the full-screen test, so a menu detached in full screen comes back even if that
  // mode was left in the meantime.
  if (m_savedMenu) {
    SetMenu(m_window, std::exchange(m_savedMenu, nullptr));
  }
}

// Only in this state does the window's own rectangle describe the windowed layout; otherwise the
// position and size getters use the remembered position and the configured size.
bool CMainWindow::IsNormalWindowed() const {
  return !g_fullScreen && !m_modeChanging && !IsIconic(m_window) && !m_minimised;
}

void CMainWindow::GetWindowPosition(int& x, int& y) const {
  RECT rect;
  if (IsNormalWindowed() && GetWindowRect(m_window, rect)) {
    x = rect.left;
    y = rect.top;
    return;
  }
  x = m_windowedX;
  y = m_windowedY;
}

int CMainWindow::SetWindowPosition(int x, int y) {
  // Outside the normal windowed state the request is dropped and not remembered. That yields 0, as
  // a successful move does; 1 means that SetWindowPos failed.
  if (!m_window || !IsNormalWindowed()) return 0;
  m_windowedX = x;
  m_windowedY = y;
  return SetWindowPos(m_window, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER) ? 0 : 1;
}

void CMainWindow::RememberWindowPosition() {
  RECT rect;
  if (!GetWindowRect(m_window, rect)) return;
  m_windowedX = rect.left;
  m_windowedY = rect.top;
}

void CMainWindow::GetClientSize(int& width, int& height) const {
  width = m_config.clientWidth;
  height = m_config.clientHeight;
}

void CMainWindow::GetDisplaySize(int& width, int& height) const {
  RECT client;
  if (IsNormalWindowed() && GetClientRect(m_window, client)) {
    width = client.right;
    height = client.bottom;
    return;
  }
  GetClientSize(width, height);
}

void CMainWindow::GetWindowSize(int& width, int& height) const {
  RECT rect;
  if (!IsNormalWindowed() || !GetWindowRect(m_window, rect)) CalcWindowRect(rect, m_config);
  width = rect.right - rect.left;
  height = rect.bottom - rect.top;
}

void CMainWindow::SetFixedSize(bool fixed) {
  // Stored even in full screen, where nothing else is done now: SetFullScreen applies
  // m_config.style when it returns to the window.
  m_config.style = fixed ? m_config.style & ~WS_THICKFRAME : m_config.style | WS_THICKFRAME;
  if (g_fullScreen) return;
  SetWindowStyle(m_window, m_config.style);
  UpdateWindow(m_window);
  ReapplyMenuAndShow();
  SetClientSize(m_config.clientWidth, m_config.clientHeight);
}

int CMainWindow::SetClientSize(int width, int height) {
  if (!m_window) return 1;
  m_config.clientWidth = std::clamp(width, 0, kMaxClientSide);
  m_config.clientHeight = std::clamp(height, 0, kMaxClientSide);
  FitScaledSize();
  // The new size is already in m_config when 2 is returned, so leaving full screen picks it up
  // through MeasurePlacement.
  if (g_fullScreen || m_modeChanging || IsIconic(m_window) || m_minimised) return 2;
  RECT outer;
  CalcWindowRect(outer, m_config);
  SetWindowPos(m_window, 0, 0, outer.right - outer.left, outer.bottom - outer.top, SWP_NOMOVE | SWP_NOZORDER);
  InvalidateRect(m_window, true);
  UpdateWindow(m_window);
  return 0;
}

// The reverse of SetClientSize: takes the size the window really has into m_config. The result 3
// tells the caller that the scaled picture has to be made anew, 0 that it does not.
int CMainWindow::SyncClientSize() {
  if (!m_window) return 1;
  if (!IsNormalWindowed()) return 2;
  RECT client;
  GetClientRect(m_window, client);
  m_config.clientWidth = std::clamp(int(client.right), 0, kMaxClientSide);
  m_config.clientHeight = std::clamp(int(client.bottom), 0, kMaxClientSide);
  if (!FitScaledSize()) return 0;
  InvalidateRect(m_window, true);
  UpdateWindow(m_window);
  return 3;
}

bool CMainWindow::FitScaledSize() {
  int width = m_config.clientWidth;
  int height = m_config.clientHeight;
  int pictureWidth = kPictureWidth;
  int pictureHeight = kPictureHeight;
  if (g_fullScreen) {
    int x = 0;
    int y = 0;
    GetFullScreenPlacement(x, y, width, height);
    pictureWidth = m_modeWidth;
    pictureHeight = m_modeHeight;
  }
  // A scaled size of 0 x 0 stands for no scaling. In a window, 800 x 600 ends here, 1200 x 900 is
  // stored and gives true, and a second call with 1200 x 900 gives false.
  if (width == pictureWidth && height == pictureHeight) {
    m_scaledWidth = 0;
    m_scaledHeight = 0;
    return false;
  }
  if (width == m_scaledWidth && height == m_scaledHeight) return false;
  // A size no picture can have leaves the picture unscaled.
  const bool makable = width > 0 && height > 0 && int64_t{width} * height <= kMaxScaledPixels;
  // 16384 x 4096 is exactly kMaxScaledPixels and passes; 16384 x 16384 is four times that, so both
  // sides become 0 and GetMouseScale reports 1.
  m_scaledWidth = makable ? width : 0;
  m_scaledHeight = makable ? height : 0;
  return true;
}

void CMainWindow::SetFullScreen(bool on, int width, int height) {
  if (on) {
    int screenWidth = 0;
    int screenHeight = 0;
    GetScreenSize(screenWidth, screenHeight);
    // A repeated request is skipped only while the desktop also has its old size; after a desktop
    // change the same mode is laid out again.
    if (g_fullScreen && width == m_modeWidth && height == m_modeHeight && screenWidth == m_fullScreenWidth &&
        screenHeight == m_fullScreenHeight) {
      return;
    }
    // The display mode is virtual: the window covers the desktop and the
    // picture of the mode's size is scaled to fit it.
    g_fullScreen = true;
    m_fullScreenWidth = screenWidth;
    m_fullScreenHeight = screenHeight;
    m_modeWidth = width;
    m_modeHeight = height;
    m_menuBarShown = false;
    m_barsStale = true;
    // Relies on the flag and the screen and mode sizes set above, from which it computes the
    // fitted size.
    FitScaledSize();
    if (IsIconic(m_window)) ShowWindow(m_window, SW_RESTORE);
    SetWindowStyle(m_window, WS_POPUP | WS_SYSMENU);
    SetWindowPos(m_window, 0, -m_menuBarHeight, screenWidth, m_menuBarHeight + screenHeight, 0);
    ReapplyMenuAndShow();
    return;
  }
  if (!g_fullScreen) return;
  // Cleared before FitScaledSize, which would otherwise still fit the picture to the screen, not
  // to the client size.
  g_fullScreen = false;
  FitScaledSize();
  ShowWindow(m_window, SW_HIDE);
  // Bring the remembered position back onto the screen.
  const CPlacement placement = MeasurePlacement();
  int x = m_windowedX;
  int y = m_windowedY;
  // At least 32 pixels must stay visible on the right: on a 1920 wide screen an 800 wide window at
  // 1888 moves to 1120, while 1887 is kept. On the left, -736 leaves 64 pixels and becomes 0,
  // while -735 is kept.
  if (x + 32 >= placement.screenWidth) {
    x = std::max(0, placement.screenWidth - placement.outerWidth);
  } else if (x + placement.outerWidth <= 64) {
    x = 0;
  }
  // Stricter at the top than at the left: any negative y becomes 0, so the window's upper edge
  // cannot stay above the screen.
  if (y + 32 >= placement.screenHeight) {
    y = std::max(0, placement.screenHeight - placement.outerHeight);
  } else if (y < 0) {
    y = 0;
  }
  SetWindowPos(m_window, x, y, placement.outerWidth, placement.outerHeight, 0);
  SetWindowStyle(m_window, m_config.style);
  ReapplyMenuAndShow();
}

void CMainWindow::ReapplyMenuAndShow() {
  SetMenu(m_window, GetMenu(m_window));
  ShowWindow(m_window, SW_SHOW);
  SetFocus(m_window);
}

void CMainWindow::SetCursorVisible(bool visible) {
  // ShowCursor steps a counter on each call, so repeating a state would take several opposite
  // calls to undo.
  if (visible == m_cursorVisible) return;
  m_cursorVisible = visible;
  ShowCursor(visible);
}

void CMainWindow::BeginMouseCapture() {
  // Captures nest: only the first begin takes the mouse and only the matching last end releases
  // it.
  if (m_captureCount++ == 0) SetCapture(m_window);
}

// An end without a begin is ignored, so that the count can never go below 0
// and leave every later capture unbalanced.
void CMainWindow::EndMouseCapture() {
  if (m_captureCount == 0) return;
  if (--m_captureCount == 0) ReleaseCapture();
}

void CMainWindow::GetMouseScale(double& scaleX, double& scaleY) const {
  scaleX = 1;
  scaleY = 1;
  // FitScaledSize sets both scaled sides to 0 together, so testing the width covers the height as
  // well.
  if (m_scaledWidth == 0) return;
  if (g_fullScreen) {
    scaleX = double(m_scaledWidth) / m_modeWidth;
    scaleY = double(m_scaledHeight) / m_modeHeight;
    return;
  }
  // 0.00125 is 1/800, the picture's width, so a 1200 x 900 client area gives 1.5 both ways.
  scaleX = m_scaledWidth * 0.00125;
  scaleY = m_scaledHeight / 600.0;
}

bool CMainWindow::GetCursorPicturePoint(double& x, double& y) const {
  POINT cursor{};
  if (!GetCursorPos(cursor) || !ScreenToClient(m_window, cursor)) return false;
  x = cursor.x;
  y = cursor.y;
  return ClientToPicture(x, y);
}

void CMainWindow::PutCursorOverPicturePoint(double x, double y) const {
  POINT cursor = PictureToClient(x, y);
  if (ClientToScreen(m_window, cursor)) SetCursorPos(cursor.x, cursor.y);
}

// The inverse of ClientToPicture, rounded to the nearest pixel. With an 800 x 600 mode on a 1920 x
// 1080 screen and the bar parked, (400, 300) is scaled by 1.8 and shifted by 240 to (960, 540).
POINT CMainWindow::PictureToClient(double x, double y) const {
  double scaleX = 0;
  double scaleY = 0;
  GetMouseScale(scaleX, scaleY);
  int offsetX = 0;
  int offsetY = 0;
  GetPictureOffset(offsetX, offsetY);
  return POINT{static_cast<int>(std::lround(x * scaleX)) + offsetX, static_cast<int>(std::lround(y * scaleY)) + offsetY};
}

void CMainWindow::GetScaledSize(int& width, int& height) const {
  width = m_scaledWidth;
  height = m_scaledHeight;
}

void CMainWindow::GetPictureOffset(int& x, int& y) const {
  x = 0;
  y = 0;
  if (!g_fullScreen) return;
  int width = 0;
  int height = 0;
  // The placement is in screen coordinates, which match client coordinates only while the bar is
  // parked. With y 0 and a 20 pixel bar pulled down the offset is -20, and the bar covers the
  // picture's top 20 rows.
  GetFullScreenPlacement(x, y, width, height);
  if (m_menuBarShown) y -= m_menuBarHeight;  // the client area starts below the bar
}

// Scaled by the largest factor at which the mode's picture fits the screen, centred.
void CMainWindow::GetFullScreenPlacement(int& x, int& y, int& width, int& height) const {
  width = m_fullScreenWidth;
  height = m_fullScreenHeight;
  if (m_modeWidth > 0 && m_modeHeight > 0) {
    // For 800 x 600 on 1920 x 1080 the factors are 2.4 and 1.8; the smaller gives 1440 x 1080 and
    // leaves 240 pixels on each side. The limits below keep rounding from exceeding the screen.
    const double scale = std::min(double(m_fullScreenWidth) / m_modeWidth, double(m_fullScreenHeight) / m_modeHeight);
    width = std::min(m_fullScreenWidth, int(std::lround(m_modeWidth * scale)));
    height = std::min(m_fullScreenHeight, int(std::lround(m_modeHeight * scale)));
  }
  x = (m_fullScreenWidth - width) / 2;
  y = (m_fullScreenHeight - height) / 2;
}

// Blacks out the client area around the picture, a view with a stride of 0
// repeating one row of black.
void CMainWindow::PaintBars() {
  m_barsStale = false;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  GetFullScreenPlacement(x, y, width, height);
  // Replaces the screen position with the client position; the width and height from the call
  // before stay valid.
  GetPictureOffset(x, y);
  const int clientWidth = m_fullScreenWidth;
  const int clientHeight = m_fullScreenHeight - (m_menuBarShown ? m_menuBarHeight : 0);
  if (clientWidth <= 0) return;
  const std::vector<uint32_t> black(size_t(clientWidth), 0xFF000000u);
  // Top, bottom, left and right. The side bars span only the picture's height, so no two overlap;
  // a bar of zero or negative size, such as the top one while y is negative, is skipped below.
  const RECT bars[] = {{0, 0, clientWidth, y},
                       {0, y + height, clientWidth, clientHeight},
                       {0, y, x, y + height},
                       {x + width, y, clientWidth, y + height}};
  for (const RECT& bar : bars) {
    const int barWidth = bar.right - bar.left;
    const int barHeight = bar.bottom - bar.top;
    if (barWidth > 0 && barHeight > 0) {
      BitBlt(m_window, bar.left, bar.top, barWidth, barHeight, CPixelView{black.data(), barWidth, barHeight, 0}, 0, 0);
    }
  }
}

void CMainWindow::BlitToWindow(int x, int y, int width, int height, const CPixelView& source, int sourceX,
                               int sourceY) {
  // The bars are painted before the picture, and only when something has changed around it, not on
  // every blit.
  if (g_fullScreen && m_barsStale) PaintBars();
  int offsetX = 0;
  int offsetY = 0;
  GetPictureOffset(offsetX, offsetY);
  BitBlt(m_window, x + offsetX, y + offsetY, width, height, source, sourceX, sourceY);
}

void CMainWindow::UpdateMenuBar() {
  // During a menu loop the bar must stay where it is, or it would slide away from its open menu.
  if (m_minimised || !g_fullScreen || m_inMenuLoop || !m_active) return;
  POINT cursor;
  if (!GetCursorPos(cursor)) return;
  if (cursor.y < m_menuBarHeight) {
    ShowMenuBar();
  } else {
    HideMenuBar();
  }
}

void CMainWindow::ShowMenuBar() {
  // Without an attached menu there is no bar to show, which includes the time when OnActivateApp
  // has detached it.
  if (!g_fullScreen || !GetMenu(m_window) || m_menuBarShown) return;
  m_menuBarShown = true;
  m_barsStale = true;
  SetWindowPos(m_window, 0, 0, m_fullScreenWidth, m_fullScreenHeight, SWP_NOZORDER);
}

void CMainWindow::HideMenuBar() {
  if (!g_fullScreen || !m_menuBarShown) return;
  m_menuBarShown = false;
  m_barsStale = true;
  SetWindowPos(m_window, 0, -m_menuBarHeight, m_fullScreenWidth, m_menuBarHeight + m_fullScreenHeight, SWP_NOZORDER);
  // Parking the bar uncovers picture rows that it hid, so the client area has to be drawn again.
  InvalidateRect(m_window, false);
  UpdateWindow(m_window);
}

// The window manager draws the frame outside the window, so the outer
// rectangle is the client area with the menu bar above it.
void CMainWindow::CalcWindowRect(RECT& out, const CWindowConfig& config) const {
  out = RECT{0, 0, config.clientWidth, config.clientHeight};
  const bool menuCounts = (config.style & WS_SYSMENU) && (m_hasMenuResource || GetMenu(m_window));
  // The bar extends the rectangle upwards: 800 x 600 with a 20 pixel bar gives a top of -20 and an
  // outer height of 620. Callers must therefore subtract top from bottom.
  if (menuCounts) out.top -= MeasureMenuBar(out.right - out.left, kPictureHeight, config.style);
}

void CMainWindow::CalcWindowRectForClient(const RECT& client, RECT& out) const {
  // Works on a copy, so the style is kept for measuring while the configured client size stays
  // unchanged.
  CWindowConfig config = m_config;
  config.clientWidth = client.right - client.left;
  config.clientHeight = client.bottom - client.top;
  CalcWindowRect(out, config);
}

void CMainWindow::MeasureClientRect(const RECT& outer, RECT& client) const {
  // Takes the bar off again: an outer height of 620 with a 20 pixel bar gives 600, and a height
  // below the bar's gives 0.
  const int menuHeight = m_hasMenuResource ? MeasureMenuBar(outer.right - outer.left, 0, m_config.style) : 0;
  client =
      RECT{0, 0, std::max(0, int(outer.right - outer.left)), std::max(0, int(outer.bottom - outer.top) - menuHeight)};
}

// The toolkit's menu bar is one line at any width.
int CMainWindow::MeasureMenuBar(int, int, DWORD) const { return m_hasMenuResource ? GetMenuBarHeight() : 0; }

}  // namespace kvq
