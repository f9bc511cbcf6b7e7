#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kvq {

class CImage32;

// The pictures of the demo's in-game menu (its folder mn): the menu bar's buttons, the system
// menu's items, the six panels with their buttons and the confirmation, drawn with the
// engine's own fills and block letters. False for a name the menu does not use.
bool MakeDemoMenuPicture(CImage32& picture, const std::string& fileName);

// Every file name MakeDemoMenuPicture draws.
std::vector<std::string> DemoMenuPictureNames();

// demo_menu_pictures OUT_DIR: writes every picture of the menu into the folder; returns the
// exit code.
int RunDemoMenuPictures(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kvq
