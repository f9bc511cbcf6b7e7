/*
 * Switches the window back end's input method off and on and places the text being composed.
 * DisableIme and RestoreIme form a pair around g_switchedOff, so repeated calls to either reach
 * the back end at most once per change.
 */
#include "foundation/input_method.h"

#include <cmath>

#include "foundation/main_window.h"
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
  // Cleared even when the window is gone, so that a later DisableIme can act on a new window.
  g_switchedOff = false;
}

void SetImeCompositionSpot(const CMainWindow& window, int pictureX, int pictureY, int fontHeight) {
  double scaleX = 1;
  double scaleY = 1;
  window.GetMouseScale(scaleX, scaleY);
  int offsetX = 0;
  int offsetY = 0;
  window.GetPictureOffset(offsetX, offsetY);
  const POINT client{offsetX + LONG(std::lround(pictureX * scaleX)), offsetY + LONG(std::lround(pictureY * scaleY))};
  SetCompositionSpot(window.GetHandle(), client, int(std::lround(fontHeight * scaleY)));
}

}  // namespace kvq
