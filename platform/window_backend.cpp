/*
 * Compares a window's client area before and after a change and posts the messages that tell of
 * it.
 */
#include "platform/window_backend.h"

#include <algorithm>

#include "platform/message_queue.h"

namespace kvq {

void PostGeometryChange(CMessageQueue& queue, HWND handle, const RECT& oldOuter, int oldMenuHeight,
                        const RECT& newOuter, int newMenuHeight) {
  // The client area starts below the menu bar: attaching a 20-pixel bar to an unchanged outer
  // height of 500 lowers its top by 20 and leaves 480, so both messages are posted.
  const int oldTop = oldOuter.top + oldMenuHeight;
  const int newTop = newOuter.top + newMenuHeight;
  if (oldOuter.left != newOuter.left || oldTop != newTop) {
    queue.Post(MSG{handle, WM_MOVE, 0, MAKELPARAM(newOuter.left, newTop)});
  }
  const int oldHeight = std::max(0, oldOuter.bottom - oldTop);
  const int newHeight = std::max(0, newOuter.bottom - newTop);
  if (oldOuter.right - oldOuter.left != newOuter.right - newOuter.left || oldHeight != newHeight) {
    queue.Post(MSG{handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(newOuter.right - newOuter.left, newHeight)});
  }
}

}  // namespace kvq
