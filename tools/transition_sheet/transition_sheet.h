#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "graphics/int_rect.h"

namespace kvq {

class CImage32;

// A picture whose every part can be told apart: colour gradients across
// and down, a grid every 8 pixels, a bright frame and an "F"-like mark in
// the top-left quarter that shows mirroring and turning. Opaque.
void MakeTransitionSample(CImage32& picture, int32_t width, int32_t height);

// The contact sheet of the named transitions: one strip per name (in the
// catalogue's order, four strips to a row), each strip showing the sample
// at the given progresses over a dark checkerboard, every cell clipped to
// itself so that distortions stay in their cell. The runtime's rand is
// seeded first, so that the random transitions look the same on every run.
void MakeTransitionSheet(CImage32& sheet, const std::vector<double>& progresses);

// Where the strip of the transition at index lies on a sheet of that many progresses.
CIntRect TransitionSheetStrip(size_t index, size_t progressCount);

// The progresses of the written sheet: three on the way and the end.
std::vector<double> TransitionSheetProgresses();

// transition_sheet OUT.png: writes the sheet.
int RunTransitionSheet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kvq
