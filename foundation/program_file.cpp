#include "foundation/program_file.h"

#include <optional>
#include <string_view>

#include "foundation/error_box.h"
#include "foundation/exception.h"
#include "platform/dialog_backend.h"
#include "platform/message_box.h"
#include "platform/sjis_utf8.h"
#include "platform/system_path.h"

namespace kvq {
namespace {

constexpr std::string_view kDeletedMark = " (deleted)";

// The warning's text is written around the path.
constexpr const char* kMissingTextHead =
    "プログラムファイルの位置の取得に失敗しました\n\n"
    "プログラムは下記の位置に現在実行中のプログラムファイルがあると\n"
    "認識しましたが、該当するプログラムファイルは存在しません\n\n";
constexpr const char* kMissingTextTail =
    "\n\n"
    "お手数ですが現在実行中のプログラムファイルを指定してください\n\n"
    "問題が解決しない場合は、サポートまでご連絡ください\n";

constexpr const char* kNotGivenText =
    "プログラムファイルの位置が指定されていません\n処理の続行が不可能なため強制終了します";

// The path the program was started from: the system marks a deleted file's.
std::string StartedPath(const std::string& reported) {
  const std::string_view path(reported);
  const bool deleted = path.size() > kDeletedMark.size() && path.substr(path.size() - kDeletedMark.size()) == kDeletedMark;
  return std::string(deleted ? path.substr(0, path.size() - kDeletedMark.size()) : path);
}

// Asks until an existing file is chosen; nothing when the player cancels.
std::optional<std::string> AskForProgramFile(const std::string& path) {
  IDialogBackend* dialogs = GetDialogBackend();
  if (dialogs == nullptr) return std::nullopt;
  // Any file name: the program file carries no extension here.
  const COpenFileRequest request{"現在実行中のプログラムファイルの指定", "プログラムファイル\t*",
                                 path.substr(0, path.rfind('/') + 1)};
  while (const auto chosen = dialogs->ChooseOpenFile(request)) {
    if (IsExistingSystemFile(*chosen)) return chosen;
  }
  return std::nullopt;
}

}  // namespace

std::string ConfirmProgramFile(const std::string& reportedPath) {
  if (IsExistingSystemFile(reportedPath)) return reportedPath;
  const std::string path = StartedPath(reportedPath);
  const std::string caption = GetErrorBoxStyle().title;
  ShowMessageBox(nullptr, Utf8ToSjis(kMissingTextHead + path + kMissingTextTail), caption, MB_ICONWARNING | MB_SETFOREGROUND);
  if (const auto chosen = AskForProgramFile(path)) return *chosen;
  ShowMessageBox(nullptr, Utf8ToSjis(kNotGivenText), caption, MB_ICONERROR | MB_SETFOREGROUND);
  throw CProgramExit(1);
}

}  // namespace kvq
