#pragma once

#include <functional>
#include <string>

#include "platform/win_types.h"

// Modal message boxes. The window back end installs the presenter that shows
// them (a toolkit box, or the scripted answers of the headless back end).
// Button, icon and result codes are the MB_* and ID* codes of win_types.h.
namespace kvq {

// Text and caption are Shift_JIS; type is MB_* flags; the result an ID* code.
using MessageBoxPresenter =
    std::function<int(const std::string& textSjis, const std::string& captionSjis, unsigned type)>;

// A box owned by a window (null: none).
int ShowMessageBox(HWND owner, const std::string& textSjis, const std::string& captionSjis, unsigned type);
// The owner of the box being shown, for the presenter; null outside a box.
HWND GetMessageBoxOwner();

// Installs a presenter and returns the previous one.
MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter presenter);

}  // namespace kvq
