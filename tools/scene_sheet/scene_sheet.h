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

// The second sheet, 800 x 600: buffers drawing their children into their
// own pictures (turned, faded, translucent), the four pixel filters over
// colour bars, and rain and rain looking up after half a second from a
// fixed seed.
void MakeEffectSheet(CImage32& sheet);

// The third sheet, 800 x 600: every effect with a picture of its own (snow,
// bubbles, falling sprites, the three warps, both noises) and a mask node,
// drawn with our own effect pictures after two seconds from a fixed seed.
void MakeParticleSheet(CImage32& sheet);

// scene_sheet OUT.png [EFFECTS.png [PARTICLES.png]]: writes the sheet, and the others when named.
int RunSceneSheet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kvq
