/*
 * Keeps a window's state in plain fields, turns injected input into messages on the queue given at
 * Open, and copies presented pixels into an in-memory client picture. Both geometry setters store
 * the new state, refit the picture and then post the change, so a reader of the message finds the
 * picture already at its new size. Scripted answers wait in first-in, first-out queues until a
 * message box or menu asks for one. Between Close and the next Open nothing is posted, though
 * state and recordings stay readable.
 */
#include "platform/headless_backend.h"

#include <algorithm>
#include <cstring>

#include "platform/composition_result.h"
#include "platform/message_queue.h"

namespace kvq {

// A non-null m_queue marks the window as open, so a second Open fails until Close. The rectangle
// starts empty, which shrinks the picture to 0 x 0 until SetWindowRect gives it a size.
bool CHeadlessBackend::Open(const CNativeWindowParams& params, const CMenu* menu, HWND handle,
                            CMessageQueue& queue) {
  if (m_queue) return false;
  m_queue = &queue;
  m_handle = handle;
  m_params = params;
  m_style = params.style;
  m_menuAttached = menu != nullptr;
  m_inputMethodEnabled = true;
  m_rect = RECT{};
  m_visible = false;
  ResizePicture();
  return true;
}

void CHeadlessBackend::Close() {
  m_queue = nullptr;
  m_handle = nullptr;
  m_visible = false;
}

void CHeadlessBackend::Restore() {
  if (!m_iconic) return;
  m_iconic = false;
  // The rectangle has no borders, so its full width is the client width; the height loses the menu
  // bar.
  InjectMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(m_rect.right - m_rect.left, ClientHeight()));
}

void CHeadlessBackend::SetWindowRect(const RECT& outer) {
  const RECT old = m_rect;
  m_rect = outer;
  ResizePicture();
  // The menu height is the same on both sides here; SetMenuAttached is the reverse case, with one
  // rectangle and two menu heights.
  if (m_queue) PostGeometryChange(*m_queue, m_handle, old, MenuHeight(), m_rect, MenuHeight());
}

void CHeadlessBackend::SetMenuAttached(bool attached) {
  const int oldMenuHeight = MenuHeight();
  m_menuAttached = attached;
  ResizePicture();
  if (m_queue) PostGeometryChange(*m_queue, m_handle, m_rect, oldMenuHeight, m_rect, MenuHeight());
}

UINT CHeadlessBackend::TrackMenu() {
  if (m_menuChoices.empty()) return 0;
  const UINT command = m_menuChoices.front();
  m_menuChoices.pop_front();
  return command;
}

void CHeadlessBackend::GetScreenSize(int& width, int& height) const {
  width = m_screenWidth;
  height = m_screenHeight;
}

void CHeadlessBackend::SetScreenSize(int width, int height) {
  m_screenWidth = width;
  m_screenHeight = height;
}

void CHeadlessBackend::Present(int x, int y, const CPixelView& picture) {
  const int left = std::max(x, 0);
  const int top = std::max(y, 0);
  const int right = std::min(x + picture.width, m_pictureWidth);
  const int bottom = std::min(y + picture.height, m_pictureHeight);
  // Recorded unclipped and before the early return, so a picture wholly outside the client area
  // still leaves its rectangle.
  m_presented.push_back(RECT{x, y, x + picture.width, y + picture.height});
  if (right <= left || bottom <= top) return;
  const auto* source = reinterpret_cast<const uint8_t*>(picture.pixels);
  for (int row = top; row < bottom; ++row) {
    // The stride counts bytes, the column offset pixels. With x = -5 and width 20, left is 0 and
    // right at most 15, so each row starts 5 pixels into the source.
    const auto* from = reinterpret_cast<const uint32_t*>(source + int64_t{row - y} * picture.stride) + (left - x);
    std::memcpy(&m_picture[size_t(row) * size_t(m_pictureWidth) + size_t(left)], from,
                size_t(right - left) * sizeof(uint32_t));
  }
}

int CHeadlessBackend::ShowMessageBox(HWND owner, const std::string& textUtf8, const std::string& captionUtf8,
                                     unsigned type) {
  int answer = (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
  if (!m_answers.empty()) {
    answer = m_answers.front();
    m_answers.pop_front();
  }
  m_boxes.push_back(CMessageBoxRecord{owner, captionUtf8, textUtf8, type, answer});
  return answer;
}

void CHeadlessBackend::InjectMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // The table changes even when no queue is attached; the mask keeps the index within its 256
  // entries.
  if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) m_keysDown[wParam & 0xFF] = true;
  if (message == WM_KEYUP || message == WM_SYSKEYUP) m_keysDown[wParam & 0xFF] = false;
  if (m_queue) m_queue->Post(MSG{m_handle, message, wParam, lParam});
}

void CHeadlessBackend::InjectKey(int virtualKey, bool down) {
  // Read before InjectMessage updates the table. A second press without a release thus carries
  // KEY_PREVIOUS_STATE, as auto-repeat does; a release carries both flags whatever the table said.
  const bool wasDown = m_keysDown[size_t(virtualKey) & 0xFF];
  LPARAM lParam = 1;
  if (wasDown) lParam |= KEY_PREVIOUS_STATE;
  if (!down) lParam |= KEY_PREVIOUS_STATE | KEY_TRANSITION;
  InjectMessage(down ? WM_KEYDOWN : WM_KEYUP, WPARAM(virtualKey), lParam);
}

void CHeadlessBackend::InjectWheel(int notches, int screenX, int screenY) {
  // The distance is the signed high word: -1 notch gives -120, stored as 0xFF88.
  InjectMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, notches * WHEEL_DELTA), MAKELPARAM(screenX, screenY));
}

void CHeadlessBackend::InjectMouse(UINT message, int clientX, int clientY, WPARAM keys) {
  InjectMessage(message, keys, MAKELPARAM(clientX, clientY));
}

void CHeadlessBackend::InjectComposition(const std::string& resultSjis) {
  if (m_queue && m_inputMethodEnabled) PostCompositionResult(*m_queue, m_handle, resultSjis);
}

void CHeadlessBackend::SetCompositionSpot(int clientX, int clientY, int fontHeight) {
  m_compositionSpot = POINT{clientX, clientY};
  m_compositionFontHeight = fontHeight;
}

void CHeadlessBackend::ChooseMenuCommand(UINT command) {
  // Queued before the click is posted, so TrackMenu finds the command when the message is handled.
  m_menuChoices.push_back(command);
  InjectMessage(WM_NCLBUTTONDOWN, HTMENU, MAKELPARAM(m_rect.left, m_rect.top));
}

int CHeadlessBackend::MenuHeight() const { return m_menuAttached ? kMenuBarHeight : 0; }

// Outer height less the menu bar: 200 gives 180 with a menu. The floor of 0 covers the empty
// rectangle after Open, which would give -20.
int CHeadlessBackend::ClientHeight() const { return std::max(0, m_rect.bottom - m_rect.top - MenuHeight()); }

// The picture follows the client size; what was presented stays where it was.
void CHeadlessBackend::ResizePicture() {
  const int width = std::clamp(m_rect.right - m_rect.left, 0, kMaxPictureSide);
  const int height = std::clamp(ClientHeight(), 0, kMaxPictureSide);
  if (width == m_pictureWidth && height == m_pictureHeight) return;
  std::vector<uint32_t> picture(size_t(width) * size_t(height), 0);
  const int keepWidth = std::min(width, m_pictureWidth);
  // With no width to keep, no row is copied, because indexing an empty vector would be invalid.
  const int keepHeight = keepWidth > 0 ? std::min(height, m_pictureHeight) : 0;
  for (int row = 0; row < keepHeight; ++row) {
    std::copy_n(&m_picture[size_t(row) * size_t(m_pictureWidth)], keepWidth, &picture[size_t(row) * size_t(width)]);
  }
  m_picture = std::move(picture);
  // Updated last, since the copy above still needs the old width to find the old rows.
  m_pictureWidth = width;
  m_pictureHeight = height;
}

}  // namespace kvq
