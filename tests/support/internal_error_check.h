#pragma once

#include <functional>

namespace kvq {

// Runs action, which must show exactly one "Internal Error" box with the
// engine's impossible-state message and the code line of fileCode and line,
// then throw CException_Internal.
void ExpectInternalError(const std::function<void()>& action, int fileCode, int line);

}  // namespace kvq
