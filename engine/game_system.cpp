/*
 * Adds variable definitions, shared data and the settings sheet to the engine system. The
 * constructor hands the shared data to the screen stack and the destructor withdraws it; in
 * between, StartFirstScreen clears the old run, reloads the data and starts a screen. The two
 * factories are kept per program, not per object, so they can be set before a game system exists.
 */
#include "engine/game_system.h"

#include <utility>

#include "engine/screen.h"
#include "engine/system_config.h"
#include "engine/game_settings_dialog.h"
#include "foundation/error_box.h"
#include "foundation/exception.h"
#include "foundation/file_stream.h"
#include "foundation/main_window.h"
#include "platform/message_box.h"
#include "platform/sjis_utf8.h"
#include "platform/window.h"
#include "resources/menus.h"
#include "script/compiler/shared_class_cache.h"

namespace kvq {

namespace {

constexpr int kGameSystemFile = 3;
constexpr int kLineNoFirstScreen = 474;
constexpr int kLineSaveFailed = 515;
constexpr int kLineSettingsConfigSave = 707;

const CFilePath& SharePath() {
  static const CFilePath path("UserData/Share.dat");
  return path;
}

// Built at the first call, so a factory can be set even during another file's static
// initialisation.
CGameSystem::FirstScreenFactory& FirstScreen() {
  static CGameSystem::FirstScreenFactory factory;
  return factory;
}

CGameSystem::SettingsSheetFactory& SettingsSheet() {
  static CGameSystem::SettingsSheetFactory factory;
  return factory;
}

// A factory that returns null gets no default screen; StartFirstScreen raises a fatal error for
// it.
std::unique_ptr<CScreenBase> BuildFirstScreen() {
  if (FirstScreen()) return FirstScreen()();
  return std::make_unique<CScreen>(CFilePath(""), "Main");
}

}  // namespace

CGameSystem::CGameSystem() { GetScreenStack().SetSharedData(&m_sharedData, SharePath()); }

// The engine base outlives m_sharedData, so the stack has to let go of it here.
CGameSystem::~CGameSystem() { GetScreenStack().SetSharedData(nullptr, CFilePath()); }

void CGameSystem::SetFirstScreenFactory(FirstScreenFactory factory) { FirstScreen() = std::move(factory); }

void CGameSystem::SetSettingsSheetFactory(SettingsSheetFactory factory) { SettingsSheet() = std::move(factory); }

// The definitions come first because m_sharedData is built on them. Without Data.def they stay
// empty; without Share.dat the freshly reset values stand.
void CGameSystem::LoadDefinitions() {
  CEngineSystem::LoadDefinitions();
  m_definitions.Clear();
  const CFilePath dataDef("System/Data.def");
  if (ArchiveEntryExists(dataDef)) m_definitions.Load(dataDef);
  m_sharedData.Reset();
  if (!FileExists(SharePath())) return;
  const int result = m_sharedData.Read(SharePath());
  // A file of other declarations is no more usable than a damaged one: its variables are not
  // those the scripts name.
  if (result == CSharedData::kReadOk) return;
  const std::string question = Utf8ToSjis("共有データを読み込めません\n共有データをリセットしますか？");
  if (ShowMessageBox(nullptr, question, "Pavane", MB_YESNO | MB_ICONERROR | MB_SETFOREGROUND) != IDYES) {
    // MainLoop catches this without a box, so declining the reset ends the game and leaves the
    // file as it is.
    throw CException_Internal("");
  }
  m_sharedData.Reset();
}

// The order matters: screens are shut down first so that their classes are no longer held and can
// be dropped, and both go before the variables they refer to are reloaded.
void CGameSystem::StartFirstScreen() {
  GetScreenStack().Shutdown();
  // Compiled code keeps the shared variables it names; those of an earlier run go with them.
  GetSharedClassCache().DropUnheld();
  LoadDefinitions();
  std::unique_ptr<CScreenBase> screen = BuildFirstScreen();
  if (!screen) RaiseFatalInternalError(kGameSystemFile, kLineNoFirstScreen);
  GetScreenStack().Start(std::move(screen));
}

int CGameSystem::OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == kMenuSettings && SettingsSheet()) {
    RunSettingsSheet();
    return 1;
  }
  // The engine prepares the menu first, so the graying below has the last word.
  const int result = CEngineSystem::OnWindowMessage(window, message, wParam, lParam);
  if (message == WM_INITMENU && !SettingsSheet()) {
    EnableMenuItem(reinterpret_cast<HMENU>(wParam), kMenuSettings, MF_GRAYED);
  }
  return result;
}

// The sheet starts from the window as it is now, as the configuration is saved at the end.
void CGameSystem::RunSettingsSheet() {
  CMainWindow* window = MainWindowOrNull();
  if (!window) return;
  CSystemConfig& config = GetSystemConfig();
  int x = 0;
  int y = 0;
  window->GetWindowPosition(x, y);
  int width = 0;
  int height = 0;
  window->GetClientSize(width, height);
  config.SetPosX(x);
  config.SetPosY(y);
  config.SetWidth(width);
  config.SetHeight(height);
  std::unique_ptr<IGameSettingsDialog> sheet = SettingsSheet()();
  // Cancel and -1 both stop here; the measured place and size stay in the configuration but are
  // not written now.
  if (sheet->Run(window->GetHandle(), config) != IDOK) return;
  // Replaces the whole configuration, so the window size below is the edited one.
  config.SetValues(sheet->GetSettings());
  sheet->ApplyGameSettings();
  window->SetClientSize(config.GetWidth(), config.GetHeight());
  if (config.Write(SystemConfigPath()) != 0) ShowSaveError(kGameSystemFile, kLineSettingsConfigSave, 0, SystemConfigPath());
  sheet->SaveGameSettings();
}

// A failure is shown with Write's code and not passed on, so the caller continues.
void CGameSystem::SaveSharedData() {
  const int code = m_sharedData.Write(SharePath());
  if (code != 0) ShowSaveError(kGameSystemFile, kLineSaveFailed, static_cast<uint32_t>(code), SharePath());
}

}  // namespace kvq
