#include "game/settings/game_settings_command.h"

#include "engine/game_system.h"
#include "foundation/error_box.h"
#include "foundation/file_path.h"
#include "game/state/game_records.h"

namespace kvq {
namespace {

// The settings command's own reports, beside its Config.ini line 707.
constexpr int kGameSettingsCommandFile = 3;
constexpr int kLineGameConfigSave = 709;
constexpr int kLineKeyMapSave = 711;

}  // namespace

int CGameSettingsCommand::Run(HWND parent, const CSystemConfig& config) {
  return m_sheet.Run(parent, config, GameConfig(), KeyMap());
}

void CGameSettingsCommand::ApplyGameSettings() {
  GameConfig().Apply(m_sheet.GetGameSettings());
  KeyMap() = m_sheet.GetKeyMap();
}

// The key map is saved with the settings, so that a game that ends without
// closing its last screen keeps the keys the player chose.
void CGameSettingsCommand::SaveGameSettings() {
  if (GameConfig().Write(GameConfigPath()) != 0)
    ShowSaveError(kGameSettingsCommandFile, kLineGameConfigSave, 1, GameConfigPath());
  const int code = KeyMap().Write(KeyMapPath());
  if (code != 0) ShowSaveError(kGameSettingsCommandFile, kLineKeyMapSave, static_cast<uint32_t>(code), KeyMapPath());
}

void InstallSettingsSheet() {
  CGameSystem::SetSettingsSheetFactory([] { return std::make_unique<CGameSettingsCommand>(); });
}

}  // namespace kvq
