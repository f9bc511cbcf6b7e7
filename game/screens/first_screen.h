#pragma once

#include <memory>

#include "engine/screen_base.h"

namespace kvq {

// The first screen Pavane shows: the title screen on the game's title script
// (game/screens/title_screen.h) when the game has one, else the title stand-in.
std::unique_ptr<CScreenBase> MakeFirstScreen();

// Makes MakeFirstScreen the game system's first screen.
void InstallFirstScreen();

}  // namespace kvq
