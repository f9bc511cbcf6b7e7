#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kvq {

class CImage32;

// The contact sheet of the picture node kinds, 800 x 600: the eleven outline
// styles, the five line shapes, frames of own-transform outlines under a
// zoomed parent, and cells of a sprite sheet, drawn through the node tree.
void MakeSceneSheet(CImage32& sheet);

// scene_sheet OUT.png: writes the sheet; scene_sheet --effects OUT.png the page of show and
// hide effects.
int RunSceneSheet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kvq
