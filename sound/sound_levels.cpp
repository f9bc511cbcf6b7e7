/*
 * Converts linear gain and pan to hundredths of a decibel, and gain back again.
 */
#include "sound/sound_levels.h"

#include <algorithm>
#include <cmath>

namespace kvq {
namespace {

constexpr float kSmallest = 1.1920929e-7f;
constexpr int32_t kSilence = -10000;

}  // namespace

int32_t LinearToDecibels(float x) {
  if (x <= kSmallest) return kSilence;
  // A gain of 0.5 gives 2000 * log10(0.5), about -602.06, which the cast cuts to -602.
  return static_cast<int32_t>(2000.0 * std::log10(static_cast<double>(x)));
}

float DecibelsToLinear(int32_t v) {
  if (v == kSilence) return 0.0f;
  return static_cast<float>(std::pow(10.0, v * 0.0005));
}

int32_t LinearPanToBufferPan(float pan) {
  const float p = std::clamp(pan, -1.0f, 1.0f);
  // d is the gain left on the quieter side: pan 0.5 gives 602, and -0.5 gives -602.
  const float d = 1.0f - std::fabs(p);
  const int32_t magnitude =
      d < kSmallest ? -kSilence : static_cast<int32_t>(-2000.0 * std::log10(static_cast<double>(d)));
  return p < 0 ? -magnitude : magnitude;
}

}  // namespace kvq
