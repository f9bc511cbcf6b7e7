/*
 * Builds the failure boxes and decides from the answer whether the program goes on. A report is a
 * UTF-8 template turned into Shift_JIS, with the message and a code line formatted in, and is
 * shown through Box, which then clears the error detail. Fatal paths go through EndWithBox, which
 * throws CException_Internal. The load, save and loop questions each have a flag that a Yes sets,
 * and the question is then skipped until ResetErrorBoxFlags; a No ends the program for load and
 * loop errors, but not for save errors.
 */
#include "foundation/error_box.h"

#include <cstring>
#include <exception>
#include <vector>

#include "foundation/application.h"
#include "foundation/error_detail.h"
#include "foundation/exception.h"
#include "foundation/shift_jis.h"
#include "platform/message_box.h"
#include "platform/sjis_utf8.h"

namespace kvq {

const char* const kGameTitle = "Pavane";

namespace {

// Only ever go from 0 to 1 in a run.
bool g_saveErrorsSilenced = false;
// Silences only ShowLoadError; RaiseLoadError does not look at it, since its caller cannot go on.
bool g_loadErrorsIgnored = false;
bool g_loopWarningsSilenced = false;

int SameFileCode(int fileCode) { return fileCode; }

// Built on first use, so a box raised during static initialization still finds a complete style.
// SetErrorBoxStyle assigns through this reference.
CErrorBoxStyle& Style() {
  static CErrorBoxStyle style = GameErrorBoxStyle();
  return style;
}

// The arguments are the message, then the code line; both must be in Shift_JIS already.
constexpr const char* kFatalText =
    "%s\n以下のエラーコードをサポートまでご報告ください\n\n%s\n\n処理の続行が不可能なためプログラムを強制終了します";

// A failure the program survives: the same report without the closing line.
constexpr const char* kNoticeText = "%s\n以下のエラーコードをサポートまでご報告ください\n\n%s";

constexpr const char* kClosingNotice = "処理の続行が不可能なためプログラムを強制終了します";

// Takes the full path first and the code line second.
constexpr const char* kSaveText =
    "ファイル保存エラー\n\nファイルの保存に失敗しました\n%s\n\n"
    "お手数ですが次の点をご確認ください\n"
    "・ハードディスクの空き容量が充分であるか\n"
    "・ファイルが読み取り専用になっていないか\n"
    "・CD,DVDなどの書き込み不可能なメディアからプログラムを実行していないか\n"
    "・UserDataフォルダが存在しているか\n\n"
    "問題が解決しない場合は以下のエラーコードをサポートまでご報告ください\n\n%s\n\n"
    "この種類のエラーを一時的に次回以降報告しないようにしますか？";

constexpr const char* kLoopText =
    "処理が無限ループに陥った可能性があります\n\n"
    "コンピュータに高い負荷が生じた場合にもこのエラーが表示されることがあります\n"
    "問題が解決しない場合は以下のエラーコードをサポートまでご報告ください\n\n%s\n\n"
    "この種類のエラーを一時的に次回以降報告しないようにして処理を続行しますか？\n"
    "続行した場合、フリーズまたは予期しないエラーが発生する可能性があります";

// Has no % arguments: it is converted and joined in front of a formatted tail, never used as a
// format itself.
constexpr const char* kLoadHead =
    "ファイル読み込みエラー\n\nファイルの読み込みに失敗しました\n"
    "次のような原因が考えられます\n"
    "\n・構成ファイルの一部が存在しないか、または壊れている\n"
    "・ハードウェア(ハードディスクやメモリ)に異常がある\n"
    "・特殊な常駐プログラムが実行されている\n"
    "・フォルダ名に特殊な文字が使用されている\n"
    "\nお手数ですが上記の点をご確認ください\n";

constexpr const char* kLoadQuestionTail =
    "\n構成ファイルに破損が見つかった場合は、お手数ですがゲームの再インストールをお願い致します\n"
    "問題が解決しない場合は以下のエラーコードをサポートまでご報告ください\n\n%s\n\n"
    "この種類のエラーを一時的に次回以降報告しないようにして処理を続行しますか？\n"
    "続行した場合、予期しないエラーが発生する可能性があります";

constexpr const char* kLoadFatalTail =
    "\n構成ファイルに欠損が見つかった場合は、お手数ですがゲームの再インストールをお願い致します\n"
    "問題が解決しない場合は以下のエラーコードをサポートまでご報告ください\n\n%s\n\n"
    "処理の続行が不可能なためプログラムを強制終了します";

// Boxes are formatted into one large buffer, so a long message is cut, never overrun.
constexpr int kBoxBufferSize = 32768;

std::string CodeLine(int fileCode, int line, uint32_t systemError) {
  return FormatString(Style().codeLine.c_str(), Style().fileCode(fileCode), line, systemError);
}

// Formats a UTF-8 template whose %s arguments are already Shift_JIS.
template <typename... Args>
std::string FormatBox(const char* utf8Template, const Args&... args) {
  std::vector<char> buffer(kBoxBufferSize);
  FormatBuffer(buffer.data(), kBoxBufferSize, Utf8ToSjis(utf8Template).c_str(), args.c_str()...);
  return buffer.data();
}

std::string Caption(const char* kind) { return Style().title + kind; }

// Every box is owned by the main window (none when no application runs).
int Box(const std::string& text, const std::string& caption, unsigned type) {
  const int answer = ShowMessageBox(GetMainWindowHandle(), text, caption, type | MB_SETFOREGROUND);
  // The detail belongs to the box just closed. NoteErrorDetail keeps the first note it gets, so
  // one left here would block the note of the next failure.
  ClearErrorDetail();
  return answer;
}

// True inside a handler of the end that a fatal box began.
bool EndIsUnwinding() {
  // Null outside a catch handler. An exception_ptr does not tell its type, so the exception is
  // thrown again locally and sorted by the catch clauses; one of another type still gets its box.
  const std::exception_ptr current = std::current_exception();
  if (!current) return false;
  try {
    std::rethrow_exception(current);
  } catch (const CException_Internal&) {
    return true;
  } catch (...) {
    return false;
  }
}

// Marks the screen stale, shows a last box and ends the program. A handler that reports the end
// once more (the file or literal around the mistake) shows nothing: the program ended at the
// first box, and a second would only repeat it with a code that hides the cause.
[[noreturn]] void EndWithBox(const std::string& text, const std::string& caption) {
  if (EndIsUnwinding()) {
    // No box is shown on this path to clear the detail, so it is cleared here.
    ClearErrorDetail();
  } else {
    SetScreenStale();
    Box(text, caption, MB_OK | MB_ICONERROR);
  }
  // Thrown on both paths: the function must not return, and an end already under way has to carry
  // on past the handler that called it.
  throw CException_Internal();
}

bool AskYes(const std::string& text, const std::string& caption) {
  // Any answer other than Yes counts as No.
  return Box(text, caption, MB_YESNO | MB_ICONWARNING) == IDYES;
}

}  // namespace

void RaiseFatalError(int fileCode, int line, uint32_t systemError, const std::string& caption,
                     const std::string& message) {
  EndWithBox(FormatBox(kFatalText, message, CodeLine(fileCode, line, systemError)),
             Style().title + " - " + caption);
}

void ShowErrorNotice(int fileCode, int line, uint32_t systemError, const std::string& caption,
                     const std::string& message) {
  Box(FormatBox(kNoticeText, message, CodeLine(fileCode, line, systemError)), Style().title + " - " + caption,
      MB_OK | MB_ICONWARNING);
}

// On Yes the load-error question stays away for the run and the caller continues with its file
// unread. On No a second box with the closing notice is shown and the function throws, so code
// after the call runs only if the program goes on.
void ShowLoadError(int fileCode, int line, uint32_t systemError) {
  if (g_loadErrorsIgnored) return;
  // Comes after the check above, because a note made without a box to follow would linger and be
  // taken for the detail of a later, unrelated box.
  NoteFileFailure();
  const std::string caption = Caption(" - Load Error");
  const std::string text =
      Utf8ToSjis(kLoadHead) + FormatBox(kLoadQuestionTail, CodeLine(fileCode, line, systemError));
  if (AskYes(text, caption)) {
    g_loadErrorsIgnored = true;
    return;
  }
  EndWithBox(Utf8ToSjis(kClosingNotice), caption);
}

void RaiseLoadError(int fileCode, int line, uint32_t systemError) {
  NoteFileFailure();
  EndWithBox(Utf8ToSjis(kLoadHead) + FormatBox(kLoadFatalTail, CodeLine(fileCode, line, systemError)),
             Caption(" - Load Error"));
}

// Returns whatever the answer is: a failed save does not end the program, and Yes only stops
// further reports.
void ShowSaveErrorForPath(int fileCode, int line, uint32_t systemError, const std::string& fullPath) {
  if (g_saveErrorsSilenced) return;
  const std::string text = FormatBox(kSaveText, fullPath, CodeLine(fileCode, line, systemError));
  if (AskYes(text, Caption(" - Save Error"))) g_saveErrorsSilenced = true;
}

void SilenceSaveErrors() { g_saveErrorsSilenced = true; }

// Works as ShowLoadError does, with its own flag and no file failure to note.
void ShowInfiniteLoopError(int fileCode, int line, uint32_t systemError) {
  if (g_loopWarningsSilenced) return;
  const std::string caption = Caption(" - InfiniteLoop Error");
  if (AskYes(FormatBox(kLoopText, CodeLine(fileCode, line, systemError)), caption)) {
    g_loopWarningsSilenced = true;
    return;
  }
  EndWithBox(Utf8ToSjis(kClosingNotice), caption);
}

CErrorBoxStyle GameErrorBoxStyle() { return {kGameTitle, "Code: QD47PX-1.0-%d-%d [%08X]", SameFileCode}; }

void SetErrorBoxStyle(const CErrorBoxStyle& style) { Style() = style; }

// The code is read as a C library error number, the kind strerror explains.
std::string FormatSystemMessage(uint32_t code) { return Utf8ToSjis(std::strerror(static_cast<int>(code))); }

const std::string& InternalErrorText() {
  static const std::string text = Utf8ToSjis("内部で不正な処理を行いました");
  return text;
}

void RaiseFatalInternalError(int fileCode, int line) {
  RaiseFatalError(fileCode, line, 0, "Internal Error", InternalErrorText());
}

void RaiseFatalScriptError(int fileCode, int line) {
  static const std::string text = Utf8ToSjis("スクリプト処理中に不正な処理を行いました");
  RaiseFatalError(fileCode, line, 0, "Script Error", text);
}

void ResetErrorBoxFlags() {
  g_saveErrorsSilenced = false;
  g_loadErrorsIgnored = false;
  g_loopWarningsSilenced = false;
}

}  // namespace kvq
