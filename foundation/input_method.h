#pragma once

#include "platform/win_types.h"

// The input method of the main window: off while the game runs, so that keys
// reach the game as keys, and on while an edit field takes text. Main thread only.
namespace kvq {

class CMainWindow;

// Unless it has already switched the input method off, switches it off for
// the window (through the window back end) and remembers doing so. True while
// it is remembered off; false when there is no such window to switch.
bool DisableIme(HWND window);
// When DisableIme switched the input method off, switches it on again for
// the window (when that still exists) and forgets it; otherwise does nothing.
void RestoreIme(HWND window);
// Places the text being composed at a point of the picture, in a font of
// that height in picture pixels, wherever and however large the window shows
// the picture.
void SetImeCompositionSpot(const CMainWindow& window, int pictureX, int pictureY, int fontHeight);

}  // namespace kvq
