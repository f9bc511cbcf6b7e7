#pragma once

#include "graphics/transition_axis.h"
#include "graphics/transition_effect.h"

// The dissolves: cells or pixels of the picture vanish, at random from the
// effect's generator (seeded anew on every call, so that one effect shows
// the same pattern at the same progress) or in an ordered pattern.
namespace kvq {

// "ShaveAll": random cells of 4 x 2 pixels vanish everywhere.
void ShaveAll(CTransitionEffect& effect);
// "ShaveUp", "ShaveDown", "ShaveLeft", "ShaveRight": a ragged edge 127
// lines wide moves toward the side (Top for up, and so on).
void ShaveToward(CTransitionEffect& effect, TransitionPlace side);
// "ShaveCircle": a disc with a ragged edge shrinks toward the centre.
void ShaveCircle(CTransitionEffect& effect);
// "ShaveHole": a ragged hole grows from the centre.
void ShaveHole(CTransitionEffect& effect);
// "DitherRegular": pixels vanish in the order of a 4 x 4 ordered dither.
void DitherRegular(CTransitionEffect& effect);
// "DitherRandom": every pixel vanishes at random.
void DitherRandom(CTransitionEffect& effect);
// "SlashH" (rows), "SlashV" (columns): every line keeps one random
// threshold for the whole transition and vanishes once the progress passes it.
void Slash(CTransitionEffect& effect, TransitionLines lines);

}  // namespace kvq
