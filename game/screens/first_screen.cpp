/*
 * Creates the title screen on request and registers that factory with the game system.
 */
#include "game/screens/first_screen.h"

#include "engine/game_system.h"
#include "game/screens/title_screen.h"

namespace kvq {

std::unique_ptr<CScreenBase> MakeFirstScreen() { return std::make_unique<CTitleScreen>(); }

void InstallFirstScreen() { CGameSystem::SetFirstScreenFactory(MakeFirstScreen); }

}  // namespace kvq
