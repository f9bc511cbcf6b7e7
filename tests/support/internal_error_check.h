#pragma once

#include <functional>

namespace kvq {

// Runs action, which must show exactly one "Internal Error" box with the
// engine's impossible-state message and the code line of fileCode and line,
// then throw CException_Internal.
void ExpectInternalError(const std::function<void()>& action, int fileCode, int line);

// Runs action, which must throw CException_Internal after showing one box: a "Sintax Error" box
// with the script-syntax message and a code line of fileCode.
void ExpectSyntaxError(const std::function<void()>& action, int fileCode);

}  // namespace kvq
