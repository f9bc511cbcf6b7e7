#pragma once

#include <vector>

#include "platform/menu.h"

namespace kvq {

// The menu of the game's main window.
constexpr WORD kGameMenuId = 4;

// The commands of the game's menu.
constexpr UINT kMenuExit = 40002;
constexpr UINT kMenuWindow = 40011;
constexpr UINT kMenuFull16 = 50015;
constexpr UINT kMenuFull24 = 40048;
constexpr UINT kMenuFull32 = 50016;
constexpr UINT kMenuDefaultWindowSize = 40464;
constexpr UINT kMenuSettings = 40466;
constexpr UINT kMenuVolumeControl = 40173;
constexpr UINT kMenuReadMe = 40151;
constexpr UINT kMenuDiagnosis = 40167;
constexpr UINT kMenuWebSite = 40174;
constexpr UINT kMenuVersion = 40097;

// The program's menu resources by id: the menu bar's popups, or null when no
// menu has that id.
const std::vector<CMenuItem>* FindMenuResource(WORD id);

}  // namespace kvq
