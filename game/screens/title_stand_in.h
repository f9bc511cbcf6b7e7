#pragma once

#include <memory>

#include "engine/screen_base.h"

namespace kvq {

// Stands in for the game's title screen until the title runs from its script: the screen's
// white root with the title picture (cg\title.png) when the game has one, and the title music
// (bgm\title.ogg) looping on channel BGM0 from the screen's start when the game has it.
std::unique_ptr<CScreenBase> MakeTitleStandInScreen();

}  // namespace kvq
