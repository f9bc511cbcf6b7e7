#pragma once

#include <memory>

#include "engine/screen_base.h"

namespace kvq {

// The title script of the game; while its title screen is to come, a script screen runs it.
extern const char kTitleScriptPath[];

// The first screen Pavane shows: a script screen on the game's title script (its motion Main)
// when the game has one, else the title stand-in.
std::unique_ptr<CScreenBase> MakeFirstScreen();

// Makes MakeFirstScreen the game system's first screen.
void InstallFirstScreen();

}  // namespace kvq
