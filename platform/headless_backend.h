#pragma once

#include <bitset>
#include <deque>
#include <string>
#include <vector>

#include "platform/window_backend.h"

namespace kvq {

// One message box as the headless back end saw it.
struct CMessageBoxRecord {
  HWND owner = nullptr;
  std::string caption;  // UTF-8
  std::string text;     // UTF-8
  unsigned type = 0;
  int answer = 0;
};

// The window back end of tests: no toolkit, no display. Tests inject input as
// messages, script the answers of message boxes and menus, and read what was
// presented. Geometry changes post WM_MOVE and WM_SIZE as a window system would.
class CHeadlessBackend : public IWindowBackend {
 public:
  static constexpr int kMenuBarHeight = 20;
  // The recorded client picture covers at most this much of each side.
  static constexpr int kMaxPictureSide = 2048;

  bool Open(const CNativeWindowParams& params, const CMenu* menu, HWND handle, CMessageQueue& queue) override;
  void Close() override;
  void ProcessEvents() override {}
  void SetVisible(bool visible) override { m_visible = visible; }
  void Restore() override;
  void Focus() override { m_focused = true; }
  bool IsIconic() const override { return m_iconic; }
  void SetStyle(DWORD style) override { m_style = style; }
  RECT GetWindowRect() const override { return m_rect; }
  void SetWindowRect(const RECT& outer) override;
  void SetMenuAttached(bool attached) override;
  int GetMenuBarHeight() const override { return kMenuBarHeight; }
  UINT TrackMenu() override;
  POINT GetCursorPos() const override { return m_cursor; }
  void SetCursorPos(POINT screen) override { m_cursor = screen; }
  void ShowCursor(bool show) override { m_cursorShown = show; }
  void SetMouseCapture(bool capture) override { m_captured = capture; }
  bool IsKeyDown(int virtualKey) const override { return m_keysDown[size_t(virtualKey) & 0xFF]; }
  void GetScreenSize(int& width, int& height) const override;
  int GetScreenBitsPerPixel() const override { return m_screenBits; }
  void Present(int x, int y, const CPixelView& picture) override;
  int ShowMessageBox(HWND owner, const std::string& textUtf8, const std::string& captionUtf8,
                     unsigned type) override;
  void SetInputMethodEnabled(bool enabled) override { m_inputMethodEnabled = enabled; }
  void SetScreenSaverSuspended(bool suspended) override { m_screenSaverSuspended = suspended; }
  void SetCompositionSpot(int clientX, int clientY, int fontHeight) override;

  // Input, posted to the window's queue as the toolkit would post it. Key messages
  // also press and release the key in the table IsKeyDown answers from, at once, as
  // a keyboard would before the message is read.
  void InjectMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void InjectMouse(UINT message, int clientX, int clientY, WPARAM keys = 0);
  // A composition the input method finished, as Shift_JIS; dropped while the input method is off.
  void InjectComposition(const std::string& resultSjis);
  // WM_KEYDOWN or WM_KEYUP of the virtual key.
  void InjectKey(int virtualKey, bool down);
  // WM_MOUSEWHEEL of that many notches (positive: away from the user), 120 each, at the
  // screen position, as a window system reports the wheel.
  void InjectWheel(int notches, int screenX, int screenY);
  // A click on the menu bar that chooses the command (0: the menu is dismissed).
  void ChooseMenuCommand(UINT command);
  void SetIconic(bool iconic) { m_iconic = iconic; }
  void SetScreenSize(int width, int height);
  void SetScreenBitsPerPixel(int bits) { m_screenBits = bits; }

  // Answers for the next message boxes, in order. Without one a box gets the
  // answer that neither silences nor ignores anything (No, or OK).
  void AddMessageBoxAnswer(int answer) { m_answers.push_back(answer); }
  const std::vector<CMessageBoxRecord>& GetMessageBoxes() const { return m_boxes; }

  // The client area as presented so far (0xAARRGGBB, row by row) and every presented rectangle.
  const std::vector<uint32_t>& GetClientPicture() const { return m_picture; }
  int GetPictureWidth() const { return m_pictureWidth; }
  int GetPictureHeight() const { return m_pictureHeight; }
  const std::vector<RECT>& GetPresentedRects() const { return m_presented; }

  bool IsOpen() const { return m_queue != nullptr; }
  const CNativeWindowParams& GetParams() const { return m_params; }
  bool IsVisible() const { return m_visible; }
  bool IsFocused() const { return m_focused; }
  bool IsMenuAttached() const { return m_menuAttached; }
  DWORD GetStyle() const { return m_style; }
  bool IsCursorShown() const { return m_cursorShown; }
  bool IsScreenSaverSuspended() const { return m_screenSaverSuspended; }
  bool IsMouseCaptured() const { return m_captured; }
  bool IsInputMethodEnabled() const { return m_inputMethodEnabled; }
  // The last composition spot set: client x, y and the font's height (all 0 before any).
  POINT GetCompositionSpot() const { return m_compositionSpot; }
  int GetCompositionFontHeight() const { return m_compositionFontHeight; }

 private:
  int MenuHeight() const;
  int ClientHeight() const;
  void ResizePicture();

  CMessageQueue* m_queue = nullptr;
  HWND m_handle = nullptr;
  CNativeWindowParams m_params;
  bool m_menuAttached = false;
  DWORD m_style = 0;
  RECT m_rect;
  bool m_visible = false;
  bool m_focused = false;
  bool m_iconic = false;
  bool m_cursorShown = true;
  bool m_captured = false;
  bool m_inputMethodEnabled = true;
  bool m_screenSaverSuspended = false;
  POINT m_compositionSpot;
  int m_compositionFontHeight = 0;
  std::bitset<256> m_keysDown;
  POINT m_cursor;
  int m_screenWidth = 1024;
  int m_screenHeight = 768;
  int m_screenBits = 32;
  std::deque<UINT> m_menuChoices;
  std::deque<int> m_answers;
  std::vector<CMessageBoxRecord> m_boxes;
  std::vector<uint32_t> m_picture;
  int m_pictureWidth = 0;
  int m_pictureHeight = 0;
  std::vector<RECT> m_presented;
};

}  // namespace kvq
