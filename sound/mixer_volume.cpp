#include "sound/mixer_volume.h"

namespace kvq {
namespace {

constexpr uint32_t kSpeakers = 4;       // the destination line of the speakers
constexpr uint32_t kWaveOutput = 0x1008;  // the source line of wave output

}  // namespace

CMixerVolume::CMixerVolume(int kind) {
  if (kind == 1) m_componentType = kSpeakers;
  if (kind == 2) m_componentType = kWaveOutput;
}

bool CMixerVolume::GetVolumePercent(uint32_t&) { return false; }

bool CMixerVolume::GetMute(uint32_t&) { return false; }

bool MixerValueToPercent(uint32_t value, uint32_t minimum, uint32_t maximum, uint32_t& percent) {
  if (maximum == minimum) return false;
  const uint32_t range = maximum - minimum;
  percent = ((value - minimum) * 100u + range / 2) / range;
  return true;
}

}  // namespace kvq
