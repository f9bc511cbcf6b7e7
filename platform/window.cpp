/*
 * Carries out Win32-shaped window calls for a single top-level window, kept as one record beside
 * the installed back end, the message queue and a handle counter. Calls look a handle up in that
 * record, so a stale one gives a neutral result such as null, 0 or false. SendMessage runs the
 * window procedure at once; PostMessage queues for PumpWaitingMessages, which takes toolkit
 * events, dispatches and then paints. A back end must be installed before CreateMainWindow, and
 * the record exists only while one is, so code that has found the record uses g_backend without
 * testing it.
 */
#include "platform/window.h"

#include <algorithm>

#include "platform/close_signal.h"
#include "platform/composition_result.h"
#include "platform/message_box.h"
#include "platform/message_queue.h"
#include "platform/sjis_utf8.h"

namespace kvq {
namespace {

struct CWindowRecord {
  HWND handle = nullptr;
  WNDPROC procedure = nullptr;
  void* userData = nullptr;
  DWORD style = 0;
  // Kept here while detached, so that SetMenu can attach it again; its address serves as the
  // HMENU.
  std::unique_ptr<CMenu> menu;
  bool menuAttached = false;
  // What ShowWindow last asked for; SW_RESTORE leaves it as it was.
  bool visible = false;
  // Stays set until SendPaint, so several InvalidateRect calls merge into one paint.
  bool invalid = false;
  bool erase = false;
  bool captured = false;
};

std::unique_ptr<IWindowBackend> g_backend;
std::unique_ptr<CWindowRecord> g_window;
CMessageQueue g_queue;
// Incremented before use: the first handle is 1, and 0 stays the null handle. A refused Open uses
// up a number too.
uintptr_t g_lastHandle = 0;

// Handles are never reused, so a stale one finds nothing.
CWindowRecord* Find(HWND window) {
  return g_window && window && g_window->handle == window ? g_window.get() : nullptr;
}

// Compares addresses before giving out a pointer, so a foreign HMENU is never dereferenced. A
// detached menu is found as well, which SetMenu relies on.
CMenu* FindMenu(HMENU menu) {
  return g_window && menu && reinterpret_cast<HMENU>(g_window->menu.get()) == menu ? g_window->menu.get()
                                                                                    : nullptr;
}

int MenuBarHeightOf(const CWindowRecord& record) {
  return record.menuAttached ? g_backend->GetMenuBarHeight() : 0;
}

// Installed as the message box presenter only along with a back end, hence no null test. The back
// end takes UTF-8, so both texts are converted here.
int BoxThroughBackend(const std::string& textSjis, const std::string& captionSjis, unsigned type) {
  return g_backend->ShowMessageBox(GetMessageBoxOwner(), SjisToUtf8(textSjis), SjisToUtf8(captionSjis), type);
}

// The procedure may destroy the window while handling either message, so everything needed is
// copied first and the record is not touched after sending begins. Clearing the marks beforehand
// keeps an InvalidateRect made inside the handler for the next paint.
void SendPaint(CWindowRecord& record) {
  const HWND handle = record.handle;
  const bool erase = record.erase;
  record.invalid = false;
  record.erase = false;
  if (erase) SendMessage(handle, WM_ERASEBKGND, 0, 0);
  SendMessage(handle, WM_PAINT, 0, 0);
}

// The modal menu of a click on the menu bar, with the messages a menu loop sends.
void RunMenuLoop(HWND window) {
  const HMENU menu = GetMenu(window);
  if (!menu) return;
  SendMessage(window, WM_ENTERMENULOOP, 0, 0);
  SendMessage(window, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
  // Handling the two messages above may have destroyed the window, so it is looked up again; a
  // vanished window counts as no choice.
  const UINT command = Find(window) ? g_backend->TrackMenu() : 0;
  SendMessage(window, WM_EXITMENULOOP, 0, 0);
  // Posted rather than sent, so the command runs from a later dispatch, when the menu loop is
  // over.
  if (command != 0) PostMessage(window, WM_COMMAND, MAKEWPARAM(static_cast<int>(command), 0), 0);
}

// A message for a null or closed window ends here without reaching a procedure.
void DispatchMessage(const MSG& message) {
  if (CWindowRecord* record = Find(message.hwnd)) {
    // Spans the procedure call. Messages sent directly bypass this function and get no such
    // object.
    const CCompositionDispatch composition(message);
    record->procedure(message.hwnd, message.message, message.wParam, message.lParam);
  }
}

}  // namespace

// The order matters: DestroyWindow still needs the old back end, and clearing the queue afterwards
// drops what was posted for the old window.
void SetWindowBackend(std::unique_ptr<IWindowBackend> backend) {
  if (g_window) DestroyWindow(g_window->handle);
  g_queue.Clear();
  g_backend = std::move(backend);
  SetMessageBoxPresenter(g_backend ? MessageBoxPresenter(BoxThroughBackend) : MessageBoxPresenter());
}

IWindowBackend* GetWindowBackend() { return g_backend.get(); }

CMessageQueue& GetMessageQueue() { return g_queue; }

HWND CreateMainWindow(const CWindowCreateInfo& info) {
  if (!g_backend || g_window || !info.procedure) return nullptr;
  auto record = std::make_unique<CWindowRecord>();
  record->handle = reinterpret_cast<HWND>(++g_lastHandle);
  record->procedure = info.procedure;
  record->style = info.style;
  if (info.menu) {
    // Built before Open, which receives its address; moving the record into g_window later does
    // not change that address.
    record->menu = std::make_unique<CMenu>(*info.menu);
    record->menuAttached = true;
  }
  const CNativeWindowParams params{info.className, SjisToUtf8(info.titleSjis), info.style};
  // The record becomes g_window only after success, so a refusal leaves no half-made window
  // behind.
  if (!g_backend->Open(params, record->menu.get(), record->handle, g_queue)) return nullptr;
  g_window = std::move(record);
  // Open leaves the window hidden, so WS_VISIBLE needs a separate show.
  if (info.style & WS_VISIBLE) ShowWindow(g_window->handle, SW_SHOW);
  return g_window->handle;
}

void DestroyWindow(HWND window) {
  if (!Find(window)) return;
  // Closed before the record is released, because the record owns the menu the open window uses.
  g_backend->Close();
  g_window.reset();
}

bool IsWindow(HWND window) { return Find(window) != nullptr; }

void SetWindowUserData(HWND window, void* data) {
  if (CWindowRecord* record = Find(window)) record->userData = data;
}

void* GetWindowUserData(HWND window) {
  const CWindowRecord* record = Find(window);
  return record ? record->userData : nullptr;
}

void ShowWindow(HWND window, int command) {
  CWindowRecord* record = Find(window);
  if (!record) return;
  if (command == SW_RESTORE) {
    g_backend->Restore();
    return;
  }
  // Apart from SW_RESTORE and SW_HIDE, any command simply shows the window.
  record->visible = command != SW_HIDE;
  g_backend->SetVisible(record->visible);
}

bool IsWindowVisible(HWND window) {
  const CWindowRecord* record = Find(window);
  return record && record->visible;
}

void SetFocus(HWND window) {
  if (Find(window)) g_backend->Focus();
}

bool IsIconic(HWND window) { return Find(window) && g_backend->IsIconic(); }

DWORD GetWindowStyle(HWND window) {
  const CWindowRecord* record = Find(window);
  return record ? record->style : 0;
}

void SetWindowStyle(HWND window, DWORD style) {
  CWindowRecord* record = Find(window);
  if (!record) return;
  record->style = style;
  g_backend->SetStyle(style);
}

// Works from the current rectangle, replacing only what the flags allow. With (100, 50, 740, 530),
// a move to (0, 0) under SWP_NOSIZE gives (0, 0, 640, 480). Negative sizes become 0.
bool SetWindowPos(HWND window, int x, int y, int width, int height, UINT flags) {
  if (!Find(window)) return false;
  const RECT current = g_backend->GetWindowRect();
  RECT target = current;
  if (!(flags & SWP_NOMOVE)) {
    target.left = x;
    target.top = y;
  }
  const int newWidth = (flags & SWP_NOSIZE) ? current.right - current.left : std::max(width, 0);
  const int newHeight = (flags & SWP_NOSIZE) ? current.bottom - current.top : std::max(height, 0);
  target.right = target.left + newWidth;
  target.bottom = target.top + newHeight;
  g_backend->SetWindowRect(target);
  return true;
}

bool GetWindowRect(HWND window, RECT& rect) {
  if (!Find(window)) return false;
  rect = g_backend->GetWindowRect();
  return true;
}

// An outer height of 500 with a 20-pixel bar leaves 480; a window shorter than its bar gives 0,
// not a negative height.
bool GetClientRect(HWND window, RECT& rect) {
  const CWindowRecord* record = Find(window);
  if (!record) return false;
  const RECT outer = g_backend->GetWindowRect();
  rect = RECT{0, 0, outer.right - outer.left, std::max(0, outer.bottom - outer.top - MenuBarHeightOf(*record))};
  return true;
}

// With the outer corner at (100, 50) and a 20-pixel bar, screen (110, 80) becomes (10, 10). Points
// outside the client area are converted too and may turn negative.
bool ScreenToClient(HWND window, POINT& point) {
  const CWindowRecord* record = Find(window);
  if (!record) return false;
  const RECT outer = g_backend->GetWindowRect();
  point.x -= outer.left;
  point.y -= outer.top + MenuBarHeightOf(*record);
  return true;
}

bool ClientToScreen(HWND window, POINT& point) {
  const CWindowRecord* record = Find(window);
  if (!record) return false;
  const RECT outer = g_backend->GetWindowRect();
  point.x += outer.left;
  point.y += outer.top + MenuBarHeightOf(*record);
  return true;
}

// Null while the menu is detached, so a caller that means to attach it again must keep the handle
// beforehand.
HMENU GetMenu(HWND window) {
  const CWindowRecord* record = Find(window);
  return record && record->menuAttached ? reinterpret_cast<HMENU>(record->menu.get()) : nullptr;
}

bool SetMenu(HWND window, HMENU menu) {
  CWindowRecord* record = Find(window);
  if (!record || (menu && !FindMenu(menu))) return false;
  record->menuAttached = menu != nullptr;
  g_backend->SetMenuAttached(record->menuAttached);
  return true;
}

int EnableMenuItem(HMENU menu, UINT id, UINT flags) {
  CMenu* target = FindMenu(menu);
  return target ? target->EnableItem(id, flags) : -1;
}

int CheckMenuItem(HMENU menu, UINT id, UINT flags) {
  CMenu* target = FindMenu(menu);
  return target ? target->CheckItem(id, flags) : -1;
}

int GetMenuBarHeight() { return g_backend ? g_backend->GetMenuBarHeight() : 0; }

void InvalidateRect(HWND window, bool erase) {
  CWindowRecord* record = window ? Find(window) : g_window.get();
  if (!record) return;
  record->invalid = true;
  // An earlier wish to erase survives a later call without one.
  record->erase = record->erase || erase;
}

void UpdateWindow(HWND window) {
  CWindowRecord* record = Find(window);
  // A hidden window keeps its mark, and is painted by the first update after it is shown.
  if (record && record->invalid && record->visible) SendPaint(*record);
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const CWindowRecord* record = Find(window);
  return record ? record->procedure(window, message, wParam, lParam) : 0;
}

bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!Find(window)) return false;
  g_queue.Post(MSG{window, message, wParam, lParam});
  return true;
}

void PostQuitMessage(int exitCode) { g_queue.Post(MSG{nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0}); }

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCLBUTTONDOWN && wParam == HTMENU) {
    // Goes back through the window procedure, which can thus handle the command itself before the
    // menu loop starts.
    return SendMessage(window, WM_SYSCOMMAND, SC_MOUSEMENU, lParam);
  }
  // The low four bits of a system command are not part of its code, so 0xF093 compares as 0xF090.
  if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_MOUSEMENU) RunMenuLoop(window);
  if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) SendMessage(window, WM_CLOSE, 0, 0);
  return 0;
}

void PumpWaitingMessages() {
  if (!g_backend) return;
  // Posted before the messages are counted, so this same call dispatches it.
  if (TakeCloseRequest() && g_window) PostMessage(g_window->handle, WM_CLOSE, 0, 0);
  g_backend->ProcessEvents();
  MSG message;
  // The count is fixed up front, so a handler that keeps posting cannot hold the loop forever.
  // Take is tested as well, because a nested pump may have emptied the queue.
  for (size_t waiting = g_queue.GetCount(); waiting > 0 && g_queue.Take(message); --waiting) {
    DispatchMessage(message);
  }
  // Read afresh, since a handler may have destroyed the window.
  if (g_window) UpdateWindow(g_window->handle);
}

bool GetCursorPos(POINT& point) {
  if (!g_backend) return false;
  point = g_backend->GetCursorPos();
  return true;
}

bool SetCursorPos(int x, int y) {
  if (!g_backend) return false;
  g_backend->SetCursorPos(POINT{x, y});
  return true;
}

void ShowCursor(bool show) {
  if (g_window) g_backend->ShowCursor(show);
}

void SetCapture(HWND window) {
  if (CWindowRecord* record = Find(window)) {
    record->captured = true;
    g_backend->SetMouseCapture(true);
  }
}

void ReleaseCapture() {
  if (!g_window) return;
  g_window->captured = false;
  g_backend->SetMouseCapture(false);
}

HWND GetCapture() { return g_window && g_window->captured ? g_window->handle : nullptr; }

bool IsKeyDown(int virtualKey) {
  return g_backend && virtualKey > 0 && virtualKey < 256 && g_backend->IsKeyDown(virtualKey);
}

int GetSystemMetrics(int index) {
  if (!g_backend) return 0;
  int width = 0;
  int height = 0;
  g_backend->GetScreenSize(width, height);
  return index == SM_CXSCREEN ? width : index == SM_CYSCREEN ? height : 0;
}

int GetScreenColorDepth() { return g_backend ? g_backend->GetScreenBitsPerPixel() : 0; }

void SuspendScreenSaver(bool suspend) {
  if (g_backend) g_backend->SetScreenSaverSuspended(suspend);
}

void SetCompositionSpot(HWND window, POINT client, int fontHeight) {
  if (Find(window)) g_backend->SetCompositionSpot(client.x, client.y, fontHeight);
}

void BitBlt(HWND window, int x, int y, int width, int height, const CPixelView& source, int sourceX,
            int sourceY) {
  if (!Find(window) || !source.pixels) return;
  // Clip the source rectangle to the source picture, moving the target along.
  const int left = std::max(sourceX, 0);
  const int top = std::max(sourceY, 0);
  // Added in 64 bits, so a sum beyond the range of int is still cut to the source's size.
  const int right = std::min<int64_t>(int64_t{sourceX} + width, source.width);
  const int bottom = std::min<int64_t>(int64_t{sourceY} + height, source.height);
  if (right <= left || bottom <= top) return;
  // The stride counts bytes, so the row is found through a byte pointer; a stride of 0 stays on
  // the first row.
  const auto* firstRow = reinterpret_cast<const uint8_t*>(source.pixels) + int64_t{top} * source.stride;
  const CPixelView part{reinterpret_cast<const uint32_t*>(firstRow) + left, right - left, bottom - top,
                        source.stride};
  // The target moves by what was cut off at the left and top: sourceX -10 with x 5 draws source
  // column 0 at 15. Clipping to the client area is left to Present.
  g_backend->Present(x + (left - sourceX), y + (top - sourceY), part);
}

}  // namespace kvq
