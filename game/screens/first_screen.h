#pragma once

#include <memory>

#include "engine/screen_base.h"

namespace kvq {

// The first screen Pavane shows: the long title screen (game/screens/title_screen.h).
std::unique_ptr<CScreenBase> MakeFirstScreen();

// Makes MakeFirstScreen the game system's first screen.
void InstallFirstScreen();

}  // namespace kvq
