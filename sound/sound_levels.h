#pragma once

#include <cstdint>

namespace kvq {

// A linear gain (0..1) as hundredths of a decibel: 0 at full gain, -10000
// (silence) at or below the smallest float step.
int32_t LinearToDecibels(float x);
// Hundredths of a decibel as a linear gain; -10000 is silence.
float DecibelsToLinear(int32_t v);
// A pan of -1 (full left) .. 1 (full right) as the buffer's pan in
// hundredths of a decibel taken off the other side.
int32_t LinearPanToBufferPan(float pan);

}  // namespace kvq
