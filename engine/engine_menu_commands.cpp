// The main window's menu: its items' states when it opens, and its commands.
#include <string>

#include "engine/engine_settings.h"
#include "engine/engine_system.h"
#include "engine/system_config.h"
#include "engine/text_viewer_dialog.h"
#include "foundation/application.h"
#include "foundation/file_path.h"
#include "foundation/file_stream.h"
#include "foundation/main_window.h"
#include "foundation/menu_flags.h"
#include "foundation/shell.h"
#include "platform/dialog_backend.h"
#include "platform/message_box.h"
#include "platform/sjis_utf8.h"
#include "platform/window.h"
#include "resources/menus.h"

namespace kvq {

namespace {

constexpr unsigned kWarningBox = MB_ICONWARNING | MB_SETFOREGROUND;

// The screen kinds of the display-mode items, with the mode each needs (an index of the
// 16, 24 and 32-bit availabilities, or -1 for the window, which always exists).
struct CModeItem {
  UINT id;
  int32_t kind;
  int mode;
};
constexpr CModeItem kModeItems[] = {
    {kMenuWindow, kScreenWindow800, -1},
    {kMenuFull16, kScreenFull800x16, 0},
    {kMenuFull24, kScreenFull800x24, 1},
    {kMenuFull32, kScreenFull800x32, 2},
};

void ShowWarning(const std::string& textUtf8) {
  static const std::string caption = Utf8ToSjis("エラー");
  ShowMessageBox(GetMainWindowHandle(), Utf8ToSjis(textUtf8), caption, kWarningBox);
}

}  // namespace

void CEngineSystem::OnInitMenu(HMENU menu) {
  m_frameTime.SetScreenChanged();
  const int32_t kind = GetSystemConfig().GetScreenKind();
  for (const CModeItem& item : kModeItems) {
    EnableMenuItem(menu, item.id, MenuEnableFlag(item.mode < 0 || m_modeAvailable[item.mode]));
    CheckMenuItem(menu, item.id, MenuCheckFlag(item.kind == kind));
  }
  int width = 0;
  int height = 0;
  if (CMainWindow* window = MainWindowOrNull()) window->GetDisplaySize(width, height);
  EnableMenuItem(menu, kMenuDefaultWindowSize, MenuEnableFlag(width != 800 || height != 600));
  EnableMenuItem(menu, kMenuReadMe, MenuEnableFlag(FileExists(CFilePath("ReadMe.txt"))));
  EnableMenuItem(menu, kMenuDiagnosis, MenuEnableFlag(FileExists(CFilePath("UserData/Info.txt"))));
}

int CEngineSystem::OnCommand(UINT command) {
  for (const CModeItem& item : kModeItems) {
    if (item.id == command) {
      GetSystemConfig().SetScreenKind(item.kind);
      return 0;
    }
  }
  switch (command) {
    case kMenuExit:
      if (ConfirmExit()) {
        if (CApplication* application = GetCurrentApplication()) application->Quit();
      }
      return 1;
    case kMenuDefaultWindowSize:
      if (CMainWindow* window = MainWindowOrNull()) window->SetClientSize(800, 600);
      Repaint();
      return 1;
    case kMenuVolumeControl:
      OpenVolumeControl();
      return 1;
    case kMenuReadMe:
      ShowTextFile("ReadMe.txt", "ReadMe");
      return 1;
    case kMenuDiagnosis:
      ShowTextFile("UserData/Info.txt", "診断情報");
      return 1;
    case kMenuWebSite:
      OpenWebSite();
      return 1;
    case kMenuVersion:
      ShowVersion();
      return 1;
    default:
      return 0;
  }
}

// The change notice is sent, not posted, so the window is back before the next step.
void CEngineSystem::LeaveFullScreenNow() {
  if (GetSystemConfig().GetScreenKind() != kScreenWindowed) GetSystemConfig().SetScreenKindNow(kScreenWindowed);
}

// The desktop's mixer program; started, not waited for.
void CEngineSystem::OpenVolumeControl() {
  LeaveFullScreenNow();
  if (RunProgram({"pavucontrol"}, false) == kRunStarted) return;
  ShowWarning("ボリュームコントロール pavucontrol の起動に失敗しました");
}

void CEngineSystem::OpenWebSite() {
  LeaveFullScreenNow();
  // No browser is registered by program name here: the desktop's opener is the only way.
  if (!OpenDocument(kMakerWebAddress)) return;
  ShowWarning(std::string("Webサイト ") + kMakerWebAddress +
              " を開けません\nコンピュータにWebブラウザが正しくインストールされているか確認してください");
}

// The text opens in the desktop's viewer for it, from the program's folder.
// Without dialogs (a runner that has none), the desktop's viewer shows the file.
void CEngineSystem::ShowTextFile(const char* relativePath, const char* titleUtf8) {
  if (GetDialogBackend() != nullptr) {
    CTextViewerDialog viewer;
    viewer.Run(GetMainWindowHandle(), Utf8ToSjis(titleUtf8), CFilePath(relativePath));
    return;
  }
  if (!OpenDocument(relativePath)) return;
  ShowWarning(std::string("ファイル ") + relativePath + " を開けません");
}

void CEngineSystem::ShowVersion() {
  static const std::string text = Utf8ToSjis("Pavane\nバージョン 1.0");
  static const std::string caption = Utf8ToSjis("バージョン情報");
  ShowMessageBox(GetMainWindowHandle(), text, caption, MB_USERICON | MB_SETFOREGROUND);
}

}  // namespace kvq
