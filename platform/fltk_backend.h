#pragma once

#include <bitset>
#include <chrono>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/window_backend.h"

struct Fl_Menu_Item;

namespace kvq {

class CFltkTopWindow;
class CFltkMenuBar;
class CFltkPicture;

// The real window: an Fl_Double_Window holding an Fl_Menu_Bar above one widget
// that shows the presented picture. FLTK's fonts are the Japanese IPA faces.
//
// FLTK calls the widgets back from inside its event loop; those callbacks only
// translate events into posted messages and keep any exception for
// ProcessEvents to rethrow, so no exception ever unwinds through FLTK.
class CFltkBackend : public IWindowBackend {
 public:
  static constexpr int kMenuBarHeight = 25;

  CFltkBackend();
  ~CFltkBackend() override;

  bool Open(const CNativeWindowParams& params, const CMenu* menu, HWND handle, CMessageQueue& queue) override;
  void Close() override;
  void ProcessEvents() override;
  void SetVisible(bool visible) override;
  void Restore() override;
  void Focus() override;
  bool IsIconic() const override { return m_iconic; }
  void SetStyle(DWORD style) override;
  RECT GetWindowRect() const override { return m_outer; }
  void SetWindowRect(const RECT& outer) override;
  void SetMenuAttached(bool attached) override;
  int GetMenuBarHeight() const override { return kMenuBarHeight; }
  UINT TrackMenu() override;
  POINT GetCursorPos() const override;
  void SetCursorPos(POINT screen) override;
  void ShowCursor(bool show) override;
  void SetMouseCapture(bool) override {}  // FLTK sends a drag to the pushing widget anyway
  // The keys whose presses this window saw and whose releases it has not; the table empties
  // when the window loses the keyboard.
  bool IsKeyDown(int virtualKey) const override { return m_keysDown[size_t(virtualKey) & 0xFF]; }
  void GetScreenSize(int& width, int& height) const override;
  int GetScreenBitsPerPixel() const override;
  void Present(int x, int y, const CPixelView& picture) override;
  int ShowMessageBox(HWND owner, const std::string& textUtf8, const std::string& captionUtf8,
                     unsigned type) override;
  void SetInputMethodEnabled(bool enabled) override { m_inputMethodEnabled = enabled; }
  void SetCompositionSpot(int clientX, int clientY, int fontHeight) override;
  void SetScreenSaverSuspended(bool suspended) override;

 private:
  friend class CFltkTopWindow;
  friend class CFltkMenuBar;
  friend class CFltkPicture;

  // Runs an event translation inside an FLTK callback, keeping what it throws.
  template <typename Action>
  int Guard(Action action) noexcept;
  void RethrowPending();
  void Post(UINT message, WPARAM wParam, LPARAM lParam);

  void OnGeometry();
  void OnFocus(bool focused);
  void OnShown(bool shown);
  void OnMouseDown();
  // Where the last pointer event saw the pointer, in screen coordinates.
  void NoteCursor(int x, int y);
  void OnKey(int fltkKey, bool down);
  void PostActivation(WORD state);
  void KeepScreenSaverAway();
  void ResizeWindowed(const RECT& outer);
  void ApplySizeRange(int width, int height);
  void ApplyAspectHints();
  // Names the window for the window manager and for a second copy of the
  // program, and asks for its state changes; again whenever the toolkit may
  // have made the window anew.
  void NameWindow();
  static int OnSystemEvent(void* event, void* data);
  void RefuseMaximise();
  void Layout();
  void BuildMenuItems();

  std::unique_ptr<CFltkTopWindow> m_window;
  CFltkMenuBar* m_menuBar = nullptr;
  CFltkPicture* m_picture = nullptr;
  std::vector<Fl_Menu_Item> m_items;
  const CMenu* m_menu = nullptr;
  CMessageQueue* m_queue = nullptr;
  HWND m_handle = nullptr;
  CNativeWindowParams m_params;
  RECT m_outer;
  bool m_fullScreen = false;
  std::chrono::steady_clock::time_point m_screenSaverReset{};
  bool m_screenSaverSuspended = false;
  // The window manager's state says maximised; the game was told once.
  bool m_maximised = false;
  bool m_resizable = false;
  bool m_menuAttached = false;
  bool m_visible = false;
  bool m_hiding = false;
  bool m_iconic = false;
  bool m_activationPending = false;
  bool m_inputMethodEnabled = true;
  std::bitset<256> m_keysDown;
  mutable POINT m_cursor{};
  mutable bool m_cursorKnown = false;
  std::exception_ptr m_error;
};

// Opens FLTK's connection to the X server when the server can be reached and
// answers true; false when it cannot, where FLTK itself would end the process.
bool OpenToolkitDisplay();

// The Windows virtual key of an FLTK key code (Japanese keyboard layout), 0 for none.
int VirtualKeyFromFltkKey(int fltkKey);

// What a key event's text (UTF-8) sends to the window, in Shift_JIS. A single
// ASCII character is what a key types by itself and goes as WM_CHAR; any other
// text is a composition the input method finished, whose result goes as
// WM_IME_COMPOSITION, and is dropped while the input method is off.
struct CTypedText {
  std::string characters;
  std::string composition;
};
CTypedText SplitTypedText(const char* utf8, bool inputMethodEnabled);

}  // namespace kvq
