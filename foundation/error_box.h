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
// The fatal box's report for a failure the program goes on after.
void ShowErrorNotice(int fileCode, int line, uint32_t systemError, const std::string& caption,
                     const std::string& message);
void ShowLoadError(int fileCode, int line, uint32_t systemError);
[[noreturn]] void RaiseLoadError(int fileCode, int line, uint32_t systemError);
// Defined beside CFilePath, which gives the full path; it forwards to ShowSaveErrorForPath.
void ShowSaveError(int fileCode, int line, uint32_t systemError, const CFilePath& file);
void ShowSaveErrorForPath(int fileCode, int line, uint32_t systemError, const std::string& fullPath);
// No save-error box for the rest of the run, as the box's own Yes answer does.
void SilenceSaveErrors();
void ShowInfiniteLoopError(int fileCode, int line, uint32_t systemError);
std::string FormatSystemMessage(uint32_t code);

// "内部で不正な処理を行いました" in Shift_JIS: the message of every impossible state.
const std::string& InternalErrorText();
// The fatal "Internal Error" box with that message.
[[noreturn]] void RaiseFatalInternalError(int fileCode, int line);
// The fatal "Script Error" box with "スクリプト処理中に不正な処理を行いました": an exception
// escaped while a file was read.
[[noreturn]] void RaiseFatalScriptError(int fileCode, int line);

// The game's title, which begins every box caption.
extern const char* const kGameTitle;

// How a program's boxes name it: the title that begins every caption
// (Shift_JIS), the code line's format (file code, line, system error) and the
// file code it shows for a source file's code.
struct CErrorBoxStyle {
  std::string title;
  std::string codeLine;
  int (*fileCode)(int);
};

// The game's style until another is set.
CErrorBoxStyle GameErrorBoxStyle();
void SetErrorBoxStyle(const CErrorBoxStyle& style);

// Run-wide answers of the boxes; tests reset them between cases.
void ResetErrorBoxFlags();

}  // namespace kvq
