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

// The second sheet, 800 x 600: buffers drawing their children into their
// own pictures (turned, faded, translucent), the four pixel filters over
// colour bars, and rain and rain looking up after half a second from a
// fixed seed.
void MakeEffectSheet(CImage32& sheet);

// The third sheet, 800 x 600: every effect with a picture of its own (snow,
// bubbles, falling sprites, the three warps, both noises) and a mask node,
// drawn with our own effect pictures after two seconds from a fixed seed.
void MakeParticleSheet(CImage32& sheet);

// scene_sheet OUT.png [EFFECTS.png [PARTICLES.png]]: writes the sheet, and the others when
// named; scene_sheet --styles OUT.png writes the page of show and hide styles.
int RunSceneSheet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kvq
