#pragma once

#include <cstdint>
#include <functional>

namespace kvq {

// Runs action, which must show one "Sound Error" box with the code line of
// fileCode, line and systemError, then throw CException_Internal.
void ExpectSoundError(const std::function<void()>& action, int fileCode, int line, uint32_t systemError = 0);

}  // namespace kvq
