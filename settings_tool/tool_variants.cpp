#include "settings_tool/tool_variants.h"

#include "foundation/error_box.h"
#include "foundation/file_stream.h"
#include "platform/message_box.h"
#include "platform/sjis_utf8.h"

namespace kvq {
namespace {

// The shared code's source files are numbered differently in the tool.
struct CFileCodePair {
  int game;
  int tool;
};

constexpr CFileCodePair kToolFileCodes[] = {
    {10102, 10001},  // serialisation stream
    {10108, 10005},  // whole-file writes
    {10110, 10007},  // program file
    {10279, 10063},  // text reader
    {20405, 20001},  // UserData/Config.ini
    {30046, 4},      // UserData/KXConfig.ini
};

constexpr const char* kToolTitle = "Pavane - Lantern Tales -\nCommon Edition 設定ツール";

constexpr const char* kAboutText =
    "Pavane - Lantern Tales -\n"
    "Common Edition 設定ツール version 1.0\n"
    "\n"
    "KVQ engine for Linux\n"
    "ゲームを起動せずにゲームの設定を変更します";

// The code that the tool's boxes show for a source file of the shared code.
int ToolFileCode(int fileCode) {
  for (const CFileCodePair& pair : kToolFileCodes) {
    if (pair.game == fileCode) return pair.tool;
  }
  return fileCode;
}

}  // namespace

const char* const kToolCaption = "Pavane - Lantern Tales - 設定ツール";

void UseToolVariants() {
  SetErrorBoxStyle({Utf8ToSjis(kToolTitle), "Code: QD47PX.C-1.0-%d-%d [%08X]", ToolFileCode});
  SetLooseFilesOnly(true);
}

void ShowToolAboutBox() {
  ShowMessageBox(nullptr, Utf8ToSjis(kAboutText), Utf8ToSjis("バージョン情報"),
                 MB_OK | MB_USERICON | MB_SETFOREGROUND);
}

}  // namespace kvq
