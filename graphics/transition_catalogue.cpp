/*
 * Binds each transition name to a drawing function with its side or axis already fixed, and runs
 * the chosen one on an effect. A caller gets a row by name or from the whole table, then calls the
 * row like a function. That call has the effect check and store the arguments, and the row's body
 * draws from what was stored. The redraw class and the bounds take no part in drawing, so a caller
 * reads them from the row itself. Body and bounds must agree on the axis: TurnH moves columns and
 * ShakeHLine moves rows, yet the bounds of both vary at left and right.
 */
#include "graphics/transition_catalogue.h"

#include <algorithm>

#include "graphics/transition_bounds.h"
#include "graphics/transition_distortions.h"
#include "graphics/transition_scatters.h"
#include "graphics/transition_wipes.h"

namespace kvq {

namespace {

using E = CTransitionEffect;
using P = TransitionPlace;
using L = TransitionLines;
constexpr TransitionStart kUnlessDone = TransitionStart::UnlessDone;
// These rows still run their body at progress 1, where the picture remains visible. Turn then has
// a cosine of 1 and maps every line to itself, and Mosaic draws cells of 2 + 62 = 64 pixels. With
// the other start the picture would vanish on the last step.
constexpr TransitionStart kAlways = TransitionStart::Always;

// name, start, what it draws, redraw class, bounds.
constexpr TransitionRoutine kRoutines[] = {
    {"LinearUp", kUnlessDone, [](E& e) { WipeLinear(e, P::Top); }, 1, nullptr},
    {"LinearDown", kUnlessDone, [](E& e) { WipeLinear(e, P::Bottom); }, 1, nullptr},
    {"LinearLeft", kUnlessDone, [](E& e) { WipeLinear(e, P::Left); }, 1, nullptr},
    {"LinearRight", kUnlessDone, [](E& e) { WipeLinear(e, P::Right); }, 1, nullptr},
    {"LinearTopLeft", kUnlessDone, [](E& e) { WipeDiagonal(e, P::TopLeft); }, 1, nullptr},
    {"LinearTopRight", kUnlessDone, [](E& e) { WipeDiagonal(e, P::TopRight); }, 1, nullptr},
    {"LinearBottomLeft", kUnlessDone, [](E& e) { WipeDiagonal(e, P::BottomLeft); }, 1, nullptr},
    {"LinearBottomRight", kUnlessDone, [](E& e) { WipeDiagonal(e, P::BottomRight); }, 1, nullptr},
    {"RectCenter", kUnlessDone, [](E& e) { WipeSquare(e, P::Center); }, 1, nullptr},
    {"RectTopLeft", kUnlessDone, [](E& e) { WipeSquare(e, P::TopLeft); }, 1, nullptr},
    {"RectTopRight", kUnlessDone, [](E& e) { WipeSquare(e, P::TopRight); }, 1, nullptr},
    {"RectBottomLeft", kUnlessDone, [](E& e) { WipeSquare(e, P::BottomLeft); }, 1, nullptr},
    {"RectBottomRight", kUnlessDone, [](E& e) { WipeSquare(e, P::BottomRight); }, 1, nullptr},
    {"BoxCenter", kUnlessDone, [](E& e) { WipeFrame(e, P::Center); }, 1, nullptr},
    {"BoxTopLeft", kUnlessDone, [](E& e) { WipeFrame(e, P::TopLeft); }, 1, nullptr},
    {"BoxTopRight", kUnlessDone, [](E& e) { WipeFrame(e, P::TopRight); }, 1, nullptr},
    {"BoxBottomLeft", kUnlessDone, [](E& e) { WipeFrame(e, P::BottomLeft); }, 1, nullptr},
    {"BoxBottomRight", kUnlessDone, [](E& e) { WipeFrame(e, P::BottomRight); }, 1, nullptr},
    {"CircleTop", kUnlessDone, [](E& e) { WipeDisc(e, P::Top); }, 1, nullptr},
    {"CircleBottom", kUnlessDone, [](E& e) { WipeDisc(e, P::Bottom); }, 1, nullptr},
    {"CircleLeft", kUnlessDone, [](E& e) { WipeDisc(e, P::Left); }, 1, nullptr},
    {"CircleRight", kUnlessDone, [](E& e) { WipeDisc(e, P::Right); }, 1, nullptr},
    {"CircleCenter", kUnlessDone, [](E& e) { WipeDisc(e, P::Center); }, 1, nullptr},
    {"HoleTop", kUnlessDone, [](E& e) { WipeHole(e, P::Top); }, 1, nullptr},
    {"HoleBottom", kUnlessDone, [](E& e) { WipeHole(e, P::Bottom); }, 1, nullptr},
    {"HoleLeft", kUnlessDone, [](E& e) { WipeHole(e, P::Left); }, 1, nullptr},
    {"HoleRight", kUnlessDone, [](E& e) { WipeHole(e, P::Right); }, 1, nullptr},
    {"HoleCenter", kUnlessDone, [](E& e) { WipeHole(e, P::Center); }, 1, nullptr},
    {"BlindRight", kUnlessDone, [](E& e) { WipeBlinds(e, P::Right); }, 1, nullptr},
    {"BlindLeft", kUnlessDone, [](E& e) { WipeBlinds(e, P::Left); }, 1, nullptr},
    {"BlindUp", kUnlessDone, [](E& e) { WipeBlinds(e, P::Top); }, 1, nullptr},
    {"BlindDown", kUnlessDone, [](E& e) { WipeBlinds(e, P::Bottom); }, 1, nullptr},
    {"BlindSlant", kUnlessDone, [](E& e) { WipeBlindSlant(e); }, 1, nullptr},
    {"CurtainLeft", kUnlessDone, [](E& e) { WipeCurtain(e, P::Left); }, 1, nullptr},
    {"CurtainRight", kUnlessDone, [](E& e) { WipeCurtain(e, P::Right); }, 1, nullptr},
    {"CurtainUp", kUnlessDone, [](E& e) { WipeCurtain(e, P::Top); }, 1, nullptr},
    {"CurtainDown", kUnlessDone, [](E& e) { WipeCurtain(e, P::Bottom); }, 1, nullptr},
    {"TerecoH", kUnlessDone, [](E& e) { WipeInterlace(e, L::Rows, false); }, 1, nullptr},
    {"TerecoV", kUnlessDone, [](E& e) { WipeInterlace(e, L::Columns, false); }, 1, nullptr},
    {"TerecoHDouble", kUnlessDone, [](E& e) { WipeInterlace(e, L::Rows, true); }, 1, nullptr},
    {"TerecoVDouble", kUnlessDone, [](E& e) { WipeInterlace(e, L::Columns, true); }, 1, nullptr},
    {"FanCenter", kUnlessDone, [](E& e) { WipeFan(e, P::Center); }, 1, nullptr},
    {"FanTop", kUnlessDone, [](E& e) { WipeFan(e, P::Top); }, 1, nullptr},
    {"FanBottom", kUnlessDone, [](E& e) { WipeFan(e, P::Bottom); }, 1, nullptr},
    {"FanLeft", kUnlessDone, [](E& e) { WipeFan(e, P::Left); }, 1, nullptr},
    {"FanRight", kUnlessDone, [](E& e) { WipeFan(e, P::Right); }, 1, nullptr},
    {"FanCenterDouble", kUnlessDone, [](E& e) { WipeFanDouble(e); }, 1, nullptr},
    {"TileLeftTop", kUnlessDone, [](E& e) { WipeTiles(e); }, 1, nullptr},
    {"ShaveAll", kUnlessDone, [](E& e) { ShaveAll(e); }, 2, nullptr},
    {"ShaveDown", kUnlessDone, [](E& e) { ShaveToward(e, P::Bottom); }, 2, nullptr},
    {"ShaveUp", kUnlessDone, [](E& e) { ShaveToward(e, P::Top); }, 2, nullptr},
    {"ShaveLeft", kUnlessDone, [](E& e) { ShaveToward(e, P::Left); }, 2, nullptr},
    {"ShaveRight", kUnlessDone, [](E& e) { ShaveToward(e, P::Right); }, 2, nullptr},
    {"ShaveCircle", kUnlessDone, [](E& e) { ShaveCircle(e); }, 2, nullptr},
    {"ShaveHole", kUnlessDone, [](E& e) { ShaveHole(e); }, 2, nullptr},
    {"DitherRegular", kUnlessDone, [](E& e) { DitherRegular(e); }, 1, nullptr},
    {"DitherRandom", kUnlessDone, [](E& e) { DitherRandom(e); }, 2, nullptr},
    {"SlashH", kUnlessDone, [](E& e) { Slash(e, L::Rows); }, 1, nullptr},
    {"SlashV", kUnlessDone, [](E& e) { Slash(e, L::Columns); }, 1, nullptr},
    {"TurnH", kAlways, [](E& e) { Turn(e, L::Columns); }, 1, TurnHorizontalBounds},
    {"TurnV", kAlways, [](E& e) { Turn(e, L::Rows); }, 1, TurnVerticalBounds},
    {"ShakeHLine", kAlways, [](E& e) { ShakeLines(e, L::Rows); }, 3, ShakeRowBounds},
    {"ShakeVLine", kAlways, [](E& e) { ShakeLines(e, L::Columns); }, 3, ShakeColumnBounds},
    {"ShakeRect", kAlways, [](E& e) { ShakeCells(e); }, 3, ShakeCellBounds},
    {"ScratchDown", kUnlessDone, [](E& e) { Scratch(e, P::Bottom); }, 2, ScratchRowBounds},
    {"ScratchUp", kUnlessDone, [](E& e) { Scratch(e, P::Top); }, 2, ScratchRowBounds},
    {"ScratchLeft", kUnlessDone, [](E& e) { Scratch(e, P::Left); }, 2, ScratchColumnBounds},
    {"ScratchRight", kUnlessDone, [](E& e) { Scratch(e, P::Right); }, 2, ScratchColumnBounds},
    {"FatH", kAlways, [](E& e) { FatOrSlim(e, L::Rows, true); }, 1, FatRowBounds},
    {"FatV", kAlways, [](E& e) { FatOrSlim(e, L::Columns, true); }, 1, FatColumnBounds},
    {"SlimH", kAlways, [](E& e) { FatOrSlim(e, L::Rows, false); }, 1, PlainBounds},
    {"SlimV", kAlways, [](E& e) { FatOrSlim(e, L::Columns, false); }, 1, PlainBounds},
    {"Wave", kAlways, [](E& e) { Wave(e, false); }, 1, WaveBounds},
    {"WaveSmall", kAlways, [](E& e) { Wave(e, true); }, 1, WaveBounds},
    {"TensileLeft", kUnlessDone, [](E& e) { Tensile(e, P::Left); }, 1, TensileLeftBounds},
    {"TensileRight", kUnlessDone, [](E& e) { Tensile(e, P::Right); }, 1, TensileRightBounds},
    {"TensileDown", kUnlessDone, [](E& e) { Tensile(e, P::Bottom); }, 1, TensileDownBounds},
    {"TensileUp", kUnlessDone, [](E& e) { Tensile(e, P::Top); }, 1, TensileUpBounds},
    {"Mosaic", kAlways, [](E& e) { Mosaic(e); }, 1, PlainBounds},
};

}  // namespace

// The effect keeps destination and source as pointers but copies the transform and the clip, so
// both images must stay alive until the body returns. A null source means a plain fill, with
// opacityOrFill as its colour; a fill colour whose alpha byte is 0 is refused.
void TransitionRoutine::operator()(CTransitionEffect& effect, CImage32* destination, const CDrawTransform* transform,
                                   const CImage32* source, const CIntRect* sourceRect, const CIntRect* clip,
                                   double progress, BlendMode mode, uint8_t smooth, uint32_t tint,
                                   uint32_t opacityOrFill) const {
  // False does not only mean refused. At progress 0 the start has already drawn the whole area,
  // and running the body as well would blend the picture a second time. After a refusal the effect
  // still holds the values of an earlier call, if there was one, so the body must not run then
  // either.
  if (effect.Start(start, destination, transform, source, sourceRect, clip, progress, mode, smooth, tint,
                   opacityOrFill)) {
    // There is no null check because every row supplies a body; a new row has to do the same.
    body(effect);
  }
}

// The span views the static table without copying it, so it stays valid for the whole run. Row
// order is visible to callers through it.
std::span<const TransitionRoutine> GetTransitionRoutines() { return kRoutines; }

// The returned pointer is an element of the same table that GetTransitionRoutines exposes, so it
// can be kept and must not be freed. Keeping it also saves repeating the search for every frame.
const TransitionRoutine* FindTransitionRoutine(std::string_view name) {
  // The rows are not sorted by name, so this scans from the front: LinearLeft is found at the
  // third comparison, and an unknown name costs a pass over the whole table. If two rows shared a
  // name, the later one could never be found here. Lengths count in the comparison, so Wave does
  // not match WaveSmall.
  const auto found = std::find_if(std::begin(kRoutines), std::end(kRoutines),
                                  [&](const TransitionRoutine& routine) { return routine.name == name; });
  // The end must be ruled out before the iterator is dereferenced, since it points past the last
  // row.
  return found != std::end(kRoutines) ? &*found : nullptr;
}

}  // namespace kvq
