#pragma once

#include <cstdint>

#include "graphics/transition_axis.h"
#include "graphics/transition_effect.h"

// The wipes: a geometric region of the picture remains and shrinks as the
// progress grows. Each draws after the effect has started (the catalogue
// starts it) and reads the call from the effect.
namespace kvq {

// "LinearUp", "LinearDown", "LinearLeft", "LinearRight": the picture
// shrinks toward the side (Top for up, and so on).
void WipeLinear(CTransitionEffect& effect, TransitionPlace side);
// "LinearTopLeft" and the other corners: a diagonal edge moves into the corner.
void WipeDiagonal(CTransitionEffect& effect, TransitionPlace corner);
// "RectCenter" and the corners: a square shrinks toward the place.
void WipeSquare(CTransitionEffect& effect, TransitionPlace place);
// "BoxCenter" and the corners: a square hole grows from the place.
void WipeFrame(CTransitionEffect& effect, TransitionPlace place);
// "CircleTop" and the others: a disc shrinks toward the place.
void WipeDisc(CTransitionEffect& effect, TransitionPlace place);
// "HoleTop" and the others: a disc-shaped hole grows from the place.
void WipeHole(CTransitionEffect& effect, TransitionPlace place);
// "BlindLeft", "BlindRight" (columns), "BlindUp", "BlindDown" (rows):
// slats of 16 pixels close toward the side.
void WipeBlinds(CTransitionEffect& effect, TransitionPlace side);
void WipeBlindSlant(CTransitionEffect& effect);
// "CurtainLeft" and the others: strips of 16 pixels retract toward the side.
void WipeCurtain(CTransitionEffect& effect, TransitionPlace side);
// "TerecoH", "TerecoV" (single) and "TerecoHDouble", "TerecoVDouble":
// interlaced lines leave toward alternate sides.
void WipeInterlace(CTransitionEffect& effect, TransitionLines lines, bool doubled);
// "FanCenter", "FanTop", "FanBottom", "FanLeft", "FanRight": a line through
// the place turns and sweeps the picture away.
void WipeFan(CTransitionEffect& effect, TransitionPlace pivot);
// "FanCenterDouble": two opposite arms about the centre.
void WipeFanDouble(CTransitionEffect& effect);
// "TileLeftTop": a centred square shrinks in every 64 x 64 tile.
void WipeTiles(CTransitionEffect& effect);

}  // namespace kvq
