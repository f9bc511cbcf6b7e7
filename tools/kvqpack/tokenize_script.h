#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvq {

// The token-set file of a Shift_JIS script, read as the script compiler
// reads it (the engine's text reader with comments on). Throws
// std::runtime_error naming the line of a token the reader refuses.
std::vector<uint8_t> TokenizeScript(const std::string& script);

}  // namespace kvq
