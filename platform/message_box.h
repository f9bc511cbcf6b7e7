#pragma once

#include <functional>
#include <string>


// Modal message boxes. The window back end installs the presenter that shows
// them (a toolkit box, or the scripted answers of the headless back end).
namespace kvq {

// Button, icon and result codes keep their Win32 values.
constexpr unsigned MB_OK = 0x00000000;
constexpr unsigned MB_YESNO = 0x00000004;
constexpr unsigned MB_ICONERROR = 0x00000010;
constexpr unsigned MB_ICONWARNING = 0x00000030;
constexpr unsigned MB_SETFOREGROUND = 0x00010000;
constexpr int IDOK = 1;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Text and caption are Shift_JIS; type is MB_* flags; the result an ID* code.
using MessageBoxPresenter =
    std::function<int(const std::string& textSjis, const std::string& captionSjis, unsigned type)>;

int ShowMessageBox(const std::string& textSjis, const std::string& captionSjis, unsigned type);

// Installs a presenter and returns the previous one.
MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter presenter);

}  // namespace kvq
