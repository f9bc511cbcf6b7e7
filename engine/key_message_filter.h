#pragma once

#include <cstdint>

#include "foundation/message_listener.h"

namespace kvq {

// Turns the window's key messages into the engine's own: 0x800A for the first
// press, 0x800B for every further press while a key is held (auto-repeat or a
// second key) and 0x800C when the key goes up or the window loses the
// keyboard; wParam is the virtual key. One held key is tracked. The engine
// messages are sent to the window, so every listener has them before the
// filter's call returns. Raw key presses end here: screens never see them.
class CKeyMessageFilter : public CMessageListener {
 public:
  int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  // At priority 0: listeners added later at that priority come after it.
  void AttachMessageListener(CMessageListenerList& list) { list.Add(this, 0); }
  void DetachMessageListener(CMessageListenerList& list) { list.Remove(this); }

  bool IsHeld() const { return m_held; }
  int32_t GetHeldKey() const { return m_heldKey; }

 private:
  int Press(HWND window, WPARAM key);
  void Release(HWND window, WPARAM key);

  bool m_held = false;
  int32_t m_heldKey = 0;
};

}  // namespace kvq
