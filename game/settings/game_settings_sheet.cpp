#include "game/settings/game_settings_sheet.h"

#include "engine/game_system.h"
#include "engine/system_page.h"

namespace kvq {

void CGameSettingsSheet::BuildPages() { AddPage(std::make_unique<CSystemPage>()); }

void InstallSettingsSheet() {
  CGameSystem::SetSettingsSheetFactory([] { return std::make_unique<CGameSettingsSheet>(); });
}

}  // namespace kvq
