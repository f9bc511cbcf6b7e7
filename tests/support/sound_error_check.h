#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kvq {

// Runs action, which must show one "Sound Error" box with the code line of
// fileCode, line and systemError, then throw CException_Internal. Answers the
// box's detail line.
std::string ExpectSoundError(const std::function<void()>& action, int fileCode, int line, uint32_t systemError = 0);

}  // namespace kvq
