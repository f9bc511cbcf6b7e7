#pragma once

#include "foundation/window_config.h"

namespace kvq::test {

// The game's window as tests open it: "Pavane" of the game's class, 800 x 600 inside.
inline CWindowConfig GameWindowConfig() {
  CWindowConfig config;
  config.title = "Pavane";
  config.className = "QD47_GAME";
  config.clientWidth = 800;
  config.clientHeight = 600;
  return config;
}

}  // namespace kvq::test
