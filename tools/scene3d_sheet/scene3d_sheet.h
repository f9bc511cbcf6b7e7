#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kvq {

class CImage32;

// The 3D review sheet: cells of 160 x 120, each a small scene drawn by the
// software renderer and labelled: the cube in the six drawing modes,
// orthographic and in perspective, the textured quad in the three filled
// modes, a two-sided quad, sort groups and a floor that reaches behind the
// camera.
constexpr int kScene3DCellWidth = 160;
constexpr int kScene3DCellHeight = 120;

// The cells' names, in sheet order (lower case, for file names).
const std::vector<std::string>& Scene3DCellNames();
// Draws one cell; the models come from the model archive of the current game folder.
void MakeScene3DCell(CImage32& cell, int index);
// The whole sheet, six cells a row, from a temporary game folder of its own.
void MakeScene3DSheet(CImage32& sheet);

// scene3d_sheet OUT.png; returns the exit code.
int RunScene3DSheet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kvq
