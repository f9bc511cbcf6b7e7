#pragma once

#include <functional>
#include <string>

namespace kvq {

// Runs action, which must show exactly one "Internal Error" box with the
// engine's impossible-state message and the code line of fileCode and line,
// then throw CException_Internal.
void ExpectInternalError(const std::function<void()>& action, int fileCode, int line);

// Runs action, which must throw CException_Internal after showing one box: a "Sintax Error" box
// with the script-syntax message and a code line of fileCode.
void ExpectSyntaxError(const std::function<void()>& action, int fileCode);
// The same with the code line of fileCode and line.
void ExpectSyntaxError(const std::function<void()>& action, int fileCode, int line);

// Runs action, which must throw CException_Internal after showing first (others may follow) a
// "Pavane - <caption>" box whose text carries a code line of fileCode; failures name the case by label.
void ExpectRefusedWithBox(const std::function<void()>& action, const std::string& label, const std::string& caption,
                          int fileCode);

}  // namespace kvq
