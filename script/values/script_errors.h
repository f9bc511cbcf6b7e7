#pragma once

#include <string>

namespace kvq {

// The failure reports of the script machinery. Each shows its box and ends the program by
// throwing CException_Internal.

// "Internal Error": impossible states and misuse found at run time.
[[noreturn]] void RaiseScriptInternalError(int fileCode, int line);
// "Sintax Error": errors in script text and in the parameters that scripts give.
[[noreturn]] void RaiseScriptSyntaxError(int fileCode, int line);
// The same, noting for game makers what was refused (plain English, UTF-8).
[[noreturn]] void RaiseScriptSyntaxError(int fileCode, int line, const std::string& what);

}  // namespace kvq
