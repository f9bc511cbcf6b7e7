#pragma once

#include <vector>

#include "platform/menu.h"

namespace kvq {

// The menu of the game's main window.
constexpr WORD kGameMenuId = 4;

// The program's menu resources by id: the menu bar's popups, or null when no
// menu has that id.
const std::vector<CMenuItem>* FindMenuResource(WORD id);

}  // namespace kvq
