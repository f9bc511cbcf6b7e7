#pragma once

#include <cstdint>

#include "graphics/transition_axis.h"
#include "graphics/transition_effect.h"

// The distortions: the picture is turned, stretched, shaken, torn, waved,
// pulled out or coarsened, and may reach outside its area (the bounds
// functions say how far).
namespace kvq {

// "TurnH" (columns), "TurnV" (rows): the picture turns once about its
// centre line: edge-on at 0.25 and 0.75, mirrored at 0.5, normal at 1.
void Turn(CTransitionEffect& effect, TransitionLines lines);
// "FatH", "SlimH" (rows), "FatV", "SlimV" (columns): lines stretched (fat)
// or shrunk (slim) about the centre by a sine profile.
void FatOrSlim(CTransitionEffect& effect, TransitionLines lines, bool fat);
// "ShakeHLine" (rows), "ShakeVLine" (columns): every line shifted at random.
void ShakeLines(CTransitionEffect& effect, TransitionLines lines);
// "ShakeRect": 4 x 4 cells, each showing the picture displaced at random.
void ShakeCells(CTransitionEffect& effect);
// "ScratchUp", "ScratchDown", "ScratchLeft", "ScratchRight": a band of 64
// lines at the edge that moves toward the side, more and more of them torn
// sideways.
void Scratch(CTransitionEffect& effect, TransitionPlace side);
// "Wave", "WaveSmall" (four times the frequency): rows shifted by a cosine.
void Wave(CTransitionEffect& effect, bool small);
// "TensileLeft", "TensileRight", "TensileUp", "TensileDown": the picture
// is pulled out toward the side (Top for up, and so on): its edge line is
// stretched over everything beyond it.
void Tensile(CTransitionEffect& effect, TransitionPlace side);
// "Mosaic": cells of 2 to 64 pixels, each one sample of the picture.
void Mosaic(CTransitionEffect& effect);

}  // namespace kvq
