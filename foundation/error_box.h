#pragma once

#include <cstdint>
#include <string>

namespace kvq {

class CFilePath;

// The failure boxes. Every caller passes its source-file code and a line
// number (fixed constants, not __LINE__) and the system error or 0.
// Captions and messages are Shift_JIS.

[[noreturn]] void RaiseFatalError(int fileCode, int line, uint32_t systemError,
                                  const std::string& caption, const std::string& message);
void ShowLoadError(int fileCode, int line, uint32_t systemError);
[[noreturn]] void RaiseLoadError(int fileCode, int line, uint32_t systemError);
void ShowSaveError(int fileCode, int line, uint32_t systemError, const CFilePath& file);
void ShowInfiniteLoopError(int fileCode, int line, uint32_t systemError);
std::string FormatSystemMessage(uint32_t code);

}  // namespace kvq
