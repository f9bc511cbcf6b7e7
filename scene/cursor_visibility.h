#pragma once

#include <cstdint>
#include <functional>

#include "foundation/message_listener.h"
#include "foundation/point.h"

// The mouse cursor over the game: hidden after 3000 ms without mouse input
// while it rests over the window (only with the setting IsHideCursor), shown
// again on any mouse or activation message.
namespace kvq {

class CMainWindow;

class CCursorVisibility : public CMessageListener {
 public:
  static constexpr uint32_t kIdleTimeToHide = 3000;

  // The setting is read through isHideCursor each time it is needed.
  CCursorVisibility(CMainWindow& window, std::function<bool()> isHideCursor);

  // Starts counting and listens to the window's messages (priority 0).
  void Attach(CMessageListenerList& listeners);
  // Once per frame with the frame's elapsed milliseconds.
  void Update(uint32_t elapsed);
  // Shows the cursor when this object hid it and restarts the count.
  void Reset();
  // Never consumes a message.
  int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  bool IsHidden() const { return m_hidden; }
  uint32_t GetIdleTime() const { return m_idleTime; }

 private:
  bool IsCursorOverWindow() const;

  CMainWindow& m_window;
  std::function<bool()> m_isHideCursor;
  uint32_t m_idleTime = 0;
  bool m_hidden = false;
};

// The mouse position in the coordinates of the 800 x 600 picture: the window's
// client position less the picture's offset, divided by the window's mouse
// scale; (0, 0) when a scale factor is 0.
CIntPoint GetCursorPosition(const CMainWindow& window);

}  // namespace kvq
