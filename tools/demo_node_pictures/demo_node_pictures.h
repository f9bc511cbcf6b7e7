#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kvq {

class CImage32;

// The pictures of the demo's node tour (demo/sc/nodes.txt), each under its file name in the
// demo's cg folder:
// - "digits.png": the digits 0 to 9 as lit segments, 20 x 32 each side by side, for the number node;
// - "rule.png": a grey rule picture, light in the middle and dark at the rim, for the mask node and
//   the rule-picture dissolve;
// - "orb0.png" to "orb3.png": four phases of a moon, 64 x 64, the frames of the sequence animation;
// - "lamp.png": four cells of a ring lamp whose lit quarter turns, 48 x 48 each side by side, for
//   the cell animation.
// All are drawn with integer arithmetic only, so they come out the same on every machine.
std::vector<std::string> DemoNodePictureNames();

// Draws the picture of that file name; false for a name that is not one of them.
bool MakeDemoNodePicture(const std::string& name, CImage32& picture);

constexpr int kDigitWidth = 20;
constexpr int kDigitHeight = 32;
constexpr int kOrbSide = 64;
constexpr int kLampSide = 48;

// demo_node_pictures OUT.png: writes the picture that the file's name names; returns the exit code.
int RunDemoNodePictures(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kvq
