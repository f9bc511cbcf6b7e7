#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "graphics/transition_effect.h"

// The 79 named transitions in one table: every name with its routine, how
// the routine starts, the redraw class the draw effect asks for and the
// bounds function of the routines that draw outside their area.
namespace kvq {

// What a routine draws after its start, from the effect's stored call.
using TransitionBody = void (*)(CTransitionEffect& effect);

// The area, relative to the source area, that a routine may touch at a
// progress, for a source area of width x height.
using TransitionBoundsCallback = void (*)(CIntRect& out, int32_t width, int32_t height, double progress);

struct TransitionRoutine {
  std::string_view name;
  TransitionStart start;
  TransitionBody body;
  // 1: draws the same at the same progress; 2: random cells that change
  // every frame while the progress is strictly inside 0..1; 3: shakes that
  // change every frame while the progress is not 0.
  int redrawClass;
  // Null: the routine touches nothing outside (0, 0, width, height).
  TransitionBoundsCallback bounds;

  // Starts the effect with the call's arguments and draws what is left.
  void operator()(CTransitionEffect& effect, CImage32* destination, const CDrawTransform* transform,
                  const CImage32* source, const CIntRect* sourceRect, const CIntRect* clip, double progress,
                  BlendMode mode, uint8_t smooth, uint32_t tint, uint32_t opacityOrFill) const;
};

// All 79, in the order of the catalogue.
std::span<const TransitionRoutine> GetTransitionRoutines();

// The routine of a name, compared exactly (case included); null for a name
// that is not among them.
const TransitionRoutine* FindTransitionRoutine(std::string_view name);

}  // namespace kvq
