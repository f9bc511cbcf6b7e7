#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/menu.h"
#include "platform/win_types.h"
#include "platform/window_backend.h"

// The window calls the engine makes, shaped like their Win32 namesakes and
// carried out by the installed window back end. There is one top-level window
// at a time; its procedure sees every message, sent or posted.
namespace kvq {

class CMessageQueue;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct CWindowCreateInfo {
  std::string className;
  std::string titleSjis;
  DWORD style = 0;
  const std::vector<CMenuItem>* menu = nullptr;  // the menu bar's popups, or none
  WNDPROC procedure = nullptr;
};

// Installs the back end (and its message boxes); null removes it. A window
// still open on the previous back end is destroyed first.
void SetWindowBackend(std::unique_ptr<IWindowBackend> backend);
IWindowBackend* GetWindowBackend();
CMessageQueue& GetMessageQueue();

// Null when there is no back end, a window is already open or the toolkit refuses.
HWND CreateMainWindow(const CWindowCreateInfo& info);
// Closes the window without sending it messages.
void DestroyWindow(HWND window);
bool IsWindow(HWND window);
// The window procedure's object (GWL_USERDATA).
void SetWindowUserData(HWND window, void* data);
void* GetWindowUserData(HWND window);

void ShowWindow(HWND window, int command);
bool IsWindowVisible(HWND window);
void SetFocus(HWND window);
bool IsIconic(HWND window);
DWORD GetWindowStyle(HWND window);
void SetWindowStyle(HWND window, DWORD style);
// Outer position and size in screen coordinates; SWP_NOMOVE / SWP_NOSIZE keep either.
bool SetWindowPos(HWND window, int x, int y, int width, int height, UINT flags);
bool GetWindowRect(HWND window, RECT& rect);
// (0, 0, client width, client height): the outer rectangle less the attached menu bar.
bool GetClientRect(HWND window, RECT& rect);
bool ScreenToClient(HWND window, POINT& point);
bool ClientToScreen(HWND window, POINT& point);

HMENU GetMenu(HWND window);
// Attaches the window's own menu again (menu) or detaches it (null).
bool SetMenu(HWND window, HMENU menu);
// Return the item's previous MF_* state, or -1 when the menu has no such item.
int EnableMenuItem(HMENU menu, UINT id, UINT flags);
int CheckMenuItem(HMENU menu, UINT id, UINT flags);
// Height of one line of the toolkit's menu bar, whatever the width.
int GetMenuBarHeight();

// Null marks every window. The pump sends WM_ERASEBKGND (when asked) and WM_PAINT
// once its posted messages are done; UpdateWindow sends them at once.
void InvalidateRect(HWND window, bool erase);
void UpdateWindow(HWND window);

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// The default action: a menu-bar click runs the menu loop, SC_CLOSE becomes WM_CLOSE.
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Takes the toolkit's waiting events, then dispatches the messages waiting at
// that point (later posts wait for the next call) and pending paints. A close
// signal (platform/close_signal.h) becomes WM_CLOSE to the window.
void PumpWaitingMessages();

bool GetCursorPos(POINT& point);
// Moves the pointer to the screen point; false without a back end.
bool SetCursorPos(int x, int y);
void ShowCursor(bool show);
void SetCapture(HWND window);
void ReleaseCapture();
// The window that holds the mouse capture, or null.
HWND GetCapture();
// Whether the key (a virtual key, 1 to 255) is down now, as the keyboard reports it
// (GetAsyncKeyState's high bit); false without a back end.
bool IsKeyDown(int virtualKey);
int GetSystemMetrics(int index);
// The screen's bits per pixel (planes times bits of a pixel); 0 without a back end.
int GetScreenColorDepth();
// Holds the display's own screen saver off (suspend) or lets it run again.
void SuspendScreenSaver(bool suspend);
// Where the input method shows the text being composed (the composition
// window's point): client coordinates of its top-left and its font's height.
void SetCompositionSpot(HWND window, POINT client, int fontHeight);

// Copies width x height pixels from (sourceX, sourceY) of the source to (x, y)
// of the client area; both sides clip.
void BitBlt(HWND window, int x, int y, int width, int height, const CPixelView& source, int sourceX,
            int sourceY);

}  // namespace kvq
