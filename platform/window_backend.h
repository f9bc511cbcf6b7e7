#pragma once

#include <cstdint>
#include <string>

#include "platform/win_types.h"

namespace kvq {

class CMenu;
class CMessageQueue;

// Pixels (0xAARRGGBB) to copy into a window; stride in bytes (0 repeats the
// first row, as for a plain colour).
struct CPixelView {
  const uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
};

// What the one window is opened with. The title is UTF-8.
struct CNativeWindowParams {
  std::string className;
  std::string title;
  DWORD style = 0;
};

// The toolkit under the window calls of platform/window.h: one top-level
// window whose menu bar (when attached) lies above its client area. Toolkit
// events become messages posted to the queue; nothing here dispatches them.
class IWindowBackend {
 public:
  virtual ~IWindowBackend() = default;

  // Opens the window hidden. The menu (may be null) outlives the window.
  virtual bool Open(const CNativeWindowParams& params, const CMenu* menu, HWND handle, CMessageQueue& queue) = 0;
  virtual void Close() = 0;
  // Takes the toolkit's waiting events without blocking.
  virtual void ProcessEvents() = 0;

  virtual void SetVisible(bool visible) = 0;
  virtual void Restore() = 0;
  virtual void Focus() = 0;
  virtual bool IsIconic() const = 0;
  // WS_POPUP: borderless, covering the screen; WS_THICKFRAME: resizable.
  virtual void SetStyle(DWORD style) = 0;
  // The outer rectangle in screen coordinates: menu bar and client area.
  virtual RECT GetWindowRect() const = 0;
  virtual void SetWindowRect(const RECT& outer) = 0;
  virtual void SetMenuAttached(bool attached) = 0;
  virtual int GetMenuBarHeight() const = 0;
  // Shows the menu modally and returns the chosen command, 0 for none.
  virtual UINT TrackMenu() = 0;

  virtual POINT GetCursorPos() const = 0;
  // Moves the pointer to the screen point.
  virtual void SetCursorPos(POINT screen) = 0;
  virtual void ShowCursor(bool show) = 0;
  virtual void SetMouseCapture(bool capture) = 0;
  // Whether the virtual key (1 to 255) is held down now.
  virtual bool IsKeyDown(int virtualKey) const = 0;
  virtual void GetScreenSize(int& width, int& height) const = 0;
  // Bits per pixel of the screen's pixels.
  virtual int GetScreenBitsPerPixel() const = 0;

  // Copies the picture to (x, y) of the client area, clipped to it.
  virtual void Present(int x, int y, const CPixelView& picture) = 0;
  // A modal box; the answer is an ID* code.
  virtual int ShowMessageBox(HWND owner, const std::string& textUtf8, const std::string& captionUtf8,
                             unsigned type) = 0;

  // Switches the input method for the window off and on: while it is off, no
  // composed text reaches the window, only what keys type by themselves. On
  // when the window opens.
  virtual void SetInputMethodEnabled(bool enabled) = 0;
  // Holds the display server's own screen saver (and its monitor blanking) off
  // while suspended, for as long as this program runs; released with false.
  virtual void SetScreenSaverSuspended(bool suspended) = 0;

  // The input method shows the text being composed from this client point
  // (its top-left) on, in a font of this height.
  virtual void SetCompositionSpot(int clientX, int clientY, int fontHeight) = 0;
};

// What a window system posts when a window's outer rectangle or its menu bar
// changed: WM_MOVE with the client area's new screen origin, WM_SIZE
// (SIZE_RESTORED) with the new client size. Nothing when neither changed.
void PostGeometryChange(CMessageQueue& queue, HWND handle, const RECT& oldOuter, int oldMenuHeight,
                        const RECT& newOuter, int newMenuHeight);

}  // namespace kvq
