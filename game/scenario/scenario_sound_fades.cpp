#include "game/scenario/scenario_sound_fades.h"

#include <algorithm>

#include "foundation/shift_jis.h"
#include "sound/sound_channel.h"
#include "sound/sound_levels.h"

namespace kvq {

double CScenarioVolumeFade::ReadValue(const CSoundChannel& channel) const {
  return LinearToDecibels(channel.GetVolume());
}

void CScenarioVolumeFade::WriteValue(CSoundChannel& channel, double value) const {
  // Clamped before rounding: a target far out of range still lands on the nearest end.
  channel.SetVolume(DecibelsToLinear(RoundToInt(std::clamp(value, -10000.0, 0.0))));
}

}  // namespace kvq
