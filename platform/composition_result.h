#pragma once

#include <string>

#include "platform/win_types.h"

namespace kvq {

class CMessageQueue;

// A finished composition of the input method reaches the window as
// WM_IME_COMPOSITION with GCS_RESULTSTR in lParam. Its Shift_JIS result waits
// here under a ticket carried in wParam until the message is dispatched.
// Main thread only.
void PostCompositionResult(CMessageQueue& queue, HWND window, const std::string& resultSjis);

// Held while a message is dispatched: the result that a WM_IME_COMPOSITION
// carries is the current one until the dispatch ends, when the one current
// before (of a dispatch this one is nested in) is back.
class CCompositionDispatch {
 public:
  explicit CCompositionDispatch(const MSG& message);
  ~CCompositionDispatch();
  CCompositionDispatch(const CCompositionDispatch&) = delete;
  CCompositionDispatch& operator=(const CCompositionDispatch&) = delete;

 private:
  std::string m_previous;
};

// The result string of the WM_IME_COMPOSITION being handled; empty at any other time.
const std::string& GetCompositionResult();

}  // namespace kvq
