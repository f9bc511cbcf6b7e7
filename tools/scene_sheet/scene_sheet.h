#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kvq {

class CImage32;

// The contact sheet of the picture node kinds, two 800 x 600 pages one above
// the other, drawn through the node tree. The first: the eleven outline
// styles, the five line shapes, frames of own-transform outlines under a
// zoomed parent, and cells of a sprite sheet. The second, from an archive
// written to a temporary game folder: a layered picture as a tree of nodes
// (and again with its group hidden), and rows of sequence animations at
// fixed times from both forms of definition file.
void MakeSceneSheet(CImage32& sheet);

// scene_sheet OUT.png: writes the sheet.
int RunSceneSheet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kvq
