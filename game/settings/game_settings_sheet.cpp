/*
 * Copies the game settings and the key map into members before the base dialog runs, so that the
 * pages edit those copies and the caller's objects stay unchanged.
 */
#include "game/settings/game_settings_sheet.h"

#include "engine/system_page.h"
#include "game/settings/basic_page.h"
#include "game/settings/control_page.h"
#include "game/settings/extended_page.h"

namespace kvq {

int CGameSettingsSheet::Run(HWND parent, const CSystemConfig& config, const CGameConfig& game,
                            const CKeyMap& keyMap) {
  game.CopyTo(m_game);
  m_keyMap = keyMap;
  return CTabDialog::Run(parent, config);
}

void CGameSettingsSheet::BuildPages() {
  AddPage(std::make_unique<CBasicPage>(m_game, m_allScreenModes));
  AddPage(std::make_unique<CExtendedPage>(m_game));
  AddPage(std::make_unique<CControlPage>(m_keyMap));
  AddPage(std::make_unique<CSystemPage>());
}

void CGameSettingsSheet::ResetOwnSettings() {
  // Assigned in place because the pages keep references to these two members.
  m_game = GameConfigData{};
  m_keyMap.SetDefaults();
}

}  // namespace kvq
