#include "settings_tool/settings_tool.h"

#include "engine/program_icon.h"
#include "engine/system_config.h"
#include "foundation/error_box.h"
#include "foundation/exception.h"
#include "foundation/file_path.h"
#include "foundation/file_stream.h"
#include "foundation/single_instance.h"
#include "game/settings/game_settings_sheet.h"
#include "game/state/game_config.h"
#include "game/state/game_records.h"
#include "game/state/key_map.h"
#include "settings_tool/tool_variants.h"

namespace kvq {
namespace {

constexpr int kSettingsToolFile = 1;
// The dialog's class, by which a second copy of the tool finds it.
constexpr const char* kToolWindowClass = "QD47PX_CONFIG";
constexpr int kLineConfigSave = 63;
constexpr int kLineGameConfigSave = 65;
constexpr int kLineKeyMapSave = 67;

const CFilePath& ConfigPath() {
  static const CFilePath path("UserData\\Config.ini");
  return path;
}

// The three records as the tool edits them.
struct CToolRecords {
  CSystemConfig system;
  CGameConfig game;
  CKeyMap keyMap;
};

// A file that cannot be read leaves its record at the defaults. Without its
// own file the game settings come from the game keys that Config.ini holds.
void ReadRecords(CToolRecords& records) {
  records.system.Read(ConfigPath());
  records.game.Read(FileExists(GameConfigPath()) ? GameConfigPath() : ConfigPath());
  records.keyMap.Read(KeyMapPath());
}

void ReportSave(int result, int line, const CFilePath& path) {
  if (result != 0) ShowSaveError(kSettingsToolFile, line, static_cast<uint32_t>(result), path);
}

// Each file is replaced whole, and a failure does not keep the next from being written.
void WriteRecords(CToolRecords& records) {
  ReportSave(records.system.Write(ConfigPath()), kLineConfigSave, ConfigPath());
  ReportSave(records.game.Write(GameConfigPath()), kLineGameConfigSave, GameConfigPath());
  ReportSave(records.keyMap.Write(KeyMapPath()), kLineKeyMapSave, KeyMapPath());
}

void EditSettings() {
  SetBaseDirectory(GetProgramDirectory());
  // A folder that cannot be made is reported by the writes.
  EnsureDirectory(CFilePath("UserData"));
  CToolRecords records;
  ReadRecords(records);
  CGameSettingsSheet sheet;
  sheet.OfferEveryScreenMode();
  sheet.DressAsTool({kToolCaption, kToolWindowClass, ShowToolAboutBox});
  if (sheet.Run(nullptr, records.system, records.game, records.keyMap) != IDOK) return;
  // The tool has no main window: the change notices go nowhere.
  records.system.SetValues(sheet.GetSettings());
  records.game.Apply(sheet.GetGameSettings());
  records.keyMap = sheet.GetKeyMap();
  WriteRecords(records);
}

}  // namespace

void RunSettingsTool() {
  UseToolVariants();
  // A fatal box has been shown already; the files not yet written stay as they were.
  try {
    EditSettings();
  } catch (const CException&) {
  }
}

int SettingsToolMain() {
  CSingleInstance instance(kToolWindowClass, false);
  if (!instance.IsFirstInstance()) return 0;
  InstallProgramIcon();
  // The program file could not be found, and the player was told.
  try {
    RunSettingsTool();
  } catch (const CProgramExit& exit) {
    return exit.GetCode();
  }
  return 0;
}

}  // namespace kvq
