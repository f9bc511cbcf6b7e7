/*
 * Takes the game from the program's entry to its exit code: a second running copy leaves at once,
 * and the first builds an application and runs it under a guard. The system configuration is the
 * state its steps share: Initialize fills it and sizes and places the window from it, and
 * Terminate puts the window's final place and size back and writes the file. Exceptions meet two
 * layers: MainLoop answers those of the game system's run, RunGameApplication those that escape
 * the application as a whole. CException_Internal passes both without a box.
 */
#include "engine/game_application.h"

#include <new>
#include <stdexcept>
#include <string>

#include "engine/game_system.h"
#include "engine/program_icon.h"
#include "engine/system_config.h"
#include "foundation/error_box.h"
#include "foundation/error_detail.h"
#include "foundation/exception.h"
#include "foundation/file_path.h"
#include "foundation/file_stream.h"
#include "foundation/single_instance.h"
#include "platform/file_calls.h"
#include "platform/message_box.h"
#include "platform/sjis_utf8.h"
#include "platform/system_path.h"
#include "platform/window.h"
#include "script/compiler/shared_class_cache.h"
#include "resources/menus.h"

namespace kvq {

namespace {

// MB_SYSTEMMODAL makes the box topmost, so a failure during the run is not hidden behind the
// game's window; the boxes of the start do without it.
constexpr unsigned kGuardBoxStyle = MB_ICONERROR | MB_SYSTEMMODAL | MB_SETFOREGROUND;
constexpr unsigned kStartBoxStyle = MB_ICONERROR | MB_SETFOREGROUND;
constexpr int kGameApplicationFile = 1;
// A second copy of the game looks for the first copy's window by this class.
constexpr const char* kGameWindowClass = "QD47_GAME";
constexpr int kLineConfigSave = 245;
// One coordinate with this value is enough for PlaceWindowFromConfig to leave the window where it
// is.
constexpr int32_t kNoStoredPosition = -10000;

// Plain ASCII, the same bytes in UTF-8 and Shift-JIS, so it can be joined to converted text as it
// stands.
const char kTitle[] = "Pavane";

// text and captionSuffix are UTF-8; the caption starts with the title.
void ShowGuardBox(bool stale, const std::string& text, const std::string& captionSuffix) {
  // Must come before the box: the box dispatches window messages, and CEngineSystem::OnPaint
  // paints black instead of the screens once they are stale.
  if (stale) SetScreenStale();
  ShowMessageBox(nullptr, Utf8ToSjis(text), kTitle + Utf8ToSjis(captionSuffix), kGuardBoxStyle);
  // The reason noted for this box is over with it.
  ClearErrorDetail();
}

// The logic and run-time errors each get their own caption, the specific kinds first.
void ShowStandardErrorBox(const std::exception& error) {
  // Kept by a runtime_error that no test below names, such as std::system_error.
  const char* kind = " - ランタイムエラー(不明なエラー)";
  // A cast to a base class also matches its subclasses, so logic_error has to follow the four
  // kinds derived from it; placed first, it would take their captions.
  if (dynamic_cast<const std::length_error*>(&error)) {
    kind = " - ロジックエラー(冗長エラー)";
  } else if (dynamic_cast<const std::out_of_range*>(&error)) {
    kind = " - ロジックエラー(範囲外参照)";
  } else if (dynamic_cast<const std::invalid_argument*>(&error)) {
    kind = " - ロジックエラー(無効な引数)";
  } else if (dynamic_cast<const std::domain_error*>(&error)) {
    kind = " - ロジックエラー(ドメインエラー)";
  } else if (dynamic_cast<const std::logic_error*>(&error)) {
    kind = " - ロジックエラー(不明なエラー)";
  } else if (dynamic_cast<const std::range_error*>(&error)) {
    kind = " - ランタイムエラー(範囲エラー)";
  } else if (dynamic_cast<const std::overflow_error*>(&error)) {
    kind = " - ランタイムエラー(オーバーフロー)";
  } else if (dynamic_cast<const std::underflow_error*>(&error)) {
    kind = " - ランタイムエラー(アンダーフロー)";
  } else if (!dynamic_cast<const std::runtime_error*>(&error)) {
    // For exceptions outside both families, such as std::bad_cast.
    kind = " - 予測不可能な例外エラー";
  }
  ShowGuardBox(true, error.what(), kind);
}

}  // namespace

int CGameApplication::Configure(CWindowConfig& config) {
  config.title = kTitle;
  config.className = kGameWindowClass;
  config.clientWidth = 800;
  config.clientHeight = 600;
  // The maximize box leads to full screen: CEngineSystem::OnSystemCommand answers SC_MAXIMIZE with
  // a screen kind, not a larger window.
  config.style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  config.largeIconId = 186;
  config.smallIconId = 192;
  config.menuId = kGameMenuId;
  return 0;
}

// A folder without archives holds no game: said once, before anything is written into it.
bool CheckGameData() {
  const std::string folder = GetSystemBaseDirectory();
  if (FolderHoldsArchives(folder)) return true;
  ShowMessageBox(nullptr,
                 Utf8ToSjis("ゲームデータが見つかりません\n" + folder +
                            "\nこのフォルダにはゲームのアーカイブ(.dat)がありません"),
                 kTitle, kStartBoxStyle);
  return false;
}

// Returns 0, or kNoGameData before anything is written. A UserData folder that cannot be made does
// not stop the start; the game then runs without saving.
int CGameApplication::Initialize() {
  SetBaseDirectory(GetProgramDirectory());
  if (!CheckGameData()) return kNoGameData;
  if (EnsureDirectory(CFilePath("UserData")) != 0) {
    ShowMessageBox(nullptr,
                   Utf8ToSjis("UserDataフォルダを作成できません\nCDドライブなどの読取専用ドライブからプログラムを実行していないか\n"
                              "ディスクが読取専用でないか、ディスクの空き容量が充分であるか確認してください\n"
                              "UserDataフォルダが無い場合、今後ファイルの保存に失敗する可能性があります\n"),
                   kTitle, kStartBoxStyle);
    // Every later save would fail the same way: the box above has said it once.
    SilenceSaveErrors();
  } else {
    RemoveStaleTemporaries(CFilePath("UserData").GetFullPath());
  }
  CSystemConfig& config = GetSystemConfig();
  SystemConfigValues defaults{};
  SetSystemConfigDefaults(defaults);
  // The defaults go in first, so a first start without a configuration file already has a complete
  // set.
  config.SetValues(defaults);
  // A missing file is no error and asks nothing; only a file that exists and cannot be read leads
  // to the question.
  if (FileExists(SystemConfigPath()) && config.Read(SystemConfigPath()) != 0) {
    const std::string question = Utf8ToSjis("設定データを読み込めません\n設定データをリセットしますか？");
    // Any answer but Yes ends the program quietly: RunGameApplication catches this exception
    // without a box and returns 0.
    if (ShowMessageBox(nullptr, question, kTitle, MB_YESNO | kStartBoxStyle) != IDYES) throw CException_Internal("");
    config.SetValues(defaults);
  }
  // The size comes before the place, which is clamped by the window's outer size.
  GetMainWindow().SetClientSize(config.GetWidth(), config.GetHeight());
  PlaceWindowFromConfig();
  return 0;
}

// Pulls the stored place back onto the primary monitor. With a 1920 pixel wide screen and an 816
// pixel wide window, a stored x of 1500 would end at 2316, so x becomes 1104. The test against 0
// comes last: a window wider than the screen gets a negative x from the first step and then starts
// at 0, with its left edge visible.
void CGameApplication::PlaceWindowFromConfig() {
  const CSystemConfig& config = GetSystemConfig();
  int x = config.GetPosX();
  int y = config.GetPosY();
  if (x == kNoStoredPosition || y == kNoStoredPosition) return;
  int width = 0;
  int height = 0;
  GetMainWindow().GetWindowSize(width, height);
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  if (x + width >= screenWidth) x = screenWidth - width;
  if (y + height >= screenHeight) y = screenHeight - height;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  GetMainWindow().SetWindowPosition(x, y);
}

std::unique_ptr<CGameSystem> CGameApplication::MakeGameSystem() { return std::make_unique<CGameSystem>(); }

void CGameApplication::MainLoop() {
  try {
    // The game system is a temporary, so unwinding destroys it before a handler below shows its
    // box.
    MakeGameSystem()->Run();
  } catch (const CException_Internal&) {
    // Its fatal box came first.
  } catch (const CException_Script&) {
    ShowGuardBox(false, "スクリプトの実行に失敗しました", " - 予期せぬスクリプトエラー");
  } catch (const CException_IO& error) {
    ShowGuardBox(false, SjisToUtf8(error.GetMessage()), " - 予期せぬ入出力エラー");
  } catch (const CException& error) {
    // Noted before the box opens; ShowGuardBox clears it afterwards.
    if (!error.GetReason().empty()) NoteErrorDetail(error.GetReason());
    ShowGuardBox(false, SjisToUtf8(error.GetMessage()), " - 予期せぬシステムエラー");
  } catch (const std::bad_alloc&) {
    ShowGuardBox(true, "メモリの確保に失敗しました", " - メモリエラー");
  } catch (const std::exception& error) {
    ShowStandardErrorBox(error);
  }
}

// Needs the window still there to measure it. A failed save is reported but does not change the
// result.
int CGameApplication::Terminate() {
  CSystemConfig& config = GetSystemConfig();
  int x = 0;
  int y = 0;
  GetMainWindow().GetWindowPosition(x, y);
  int width = 0;
  int height = 0;
  GetMainWindow().GetClientSize(width, height);
  config.SetPosX(x);
  config.SetPosY(y);
  config.SetWidth(width);
  config.SetHeight(height);
  if (config.Write(SystemConfigPath()) != 0) {
    ShowSaveError(kGameApplicationFile, kLineConfigSave, GetLastSystemError(), SystemConfigPath());
  }
  return 0;
}

int RunGameApplication(const std::function<std::unique_ptr<CGameApplication>()>& make) {
  try {
    // The application is destroyed at the end of this statement, before the cache closes.
    const int code = make()->Run();
    // Every screen has gone with the application: no registry may hold a class any more.
    GetSharedClassCache().Close();
    return code;
  } catch (const CProgramExit& exit) {
    // The one exception whose own code is returned; the handlers below all end in 0.
    return exit.GetCode();
  } catch (const CException_Internal&) {
  } catch (const CException_Script&) {
    SetScreenStale();
    ShowMessageBox(nullptr, Utf8ToSjis("スクリプトの実行に失敗しました"), Utf8ToSjis("スクリプトエラー"), kGuardBoxStyle);
  } catch (const CException& error) {
    if (!error.GetReason().empty()) NoteErrorDetail(error.GetReason());
    // The message is already Shift-JIS, so it bypasses ShowGuardBox, which converts from UTF-8;
    // the detail is therefore cleared by hand.
    ShowMessageBox(nullptr, error.GetMessage(), kTitle + Utf8ToSjis(" - 例外エラー"), kGuardBoxStyle);
    ClearErrorDetail();
  } catch (const std::bad_alloc&) {
    ShowGuardBox(true, "メモリの確保に失敗しました", " - メモリエラー");
  } catch (...) {
    // Standard exceptions other than bad_alloc also arrive here, without their what() text.
    ShowGuardBox(true, "予測不能な例外エラーです", " - 予測不能例外エラー");
  }
  return 0;
}

// The instance object lives until the return, covering the whole run. Nonzero codes are folded
// into one: an exit code of 5 leaves as 1.
int RunGameProgram() {
  CSingleInstance instance(kGameWindowClass, true);
  if (!instance.IsFirstInstance()) return 0;
  InstallProgramIcon();
  return RunGameApplication([] { return std::make_unique<CGameApplication>(); }) == 0 ? 0 : 1;
}

}  // namespace kvq
