#include "foundation/input_method.h"

#include "platform/window.h"

namespace kvq {
namespace {

// Set while DisableIme has the input method off, as the saved context was.
bool g_switchedOff = false;

}  // namespace

bool DisableIme(HWND window) {
  if (!g_switchedOff && IsWindow(window)) {
    GetWindowBackend()->SetInputMethodEnabled(false);
    g_switchedOff = true;
  }
  return g_switchedOff;
}

void RestoreIme(HWND window) {
  if (!g_switchedOff) return;
  if (IsWindow(window)) GetWindowBackend()->SetInputMethodEnabled(true);
  g_switchedOff = false;
}

}  // namespace kvq
