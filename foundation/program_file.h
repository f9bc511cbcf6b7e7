#pragma once

#include <string>

namespace kvq {

// The running program's file (UTF-8) as the system reported it, when that file
// exists. When it does not (moved or deleted while running), a warning box
// asks the player to point at it and the open-file dialog takes the answer;
// without an answer an error box says the program ends, and CProgramExit
// with code 1 is thrown.
std::string ConfirmProgramFile(const std::string& reportedPath);

}  // namespace kvq
