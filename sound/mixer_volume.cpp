/*
 * Reads the volume and mute of one system mixer element, chosen by kind in the constructor. Each
 * query takes a fresh reading and answers false, leaving its output alone, when the element, the
 * reading or the values it needs are absent.
 */
#include "sound/mixer_volume.h"

#include <algorithm>

#include "platform/system_mixer.h"

namespace kvq {
namespace {

constexpr uint32_t kSpeakers = 4;       // the destination line of the speakers
constexpr uint32_t kWaveOutput = 0x1008;  // the source line of wave output

}  // namespace

// Another kind leaves m_element empty, which makes both queries answer false.
CMixerVolume::CMixerVolume(int kind) {
  if (kind == 1) {
    m_componentType = kSpeakers;
    m_element = "Master";
  }
  if (kind == 2) {
    m_componentType = kWaveOutput;
    m_element = "PCM";
  }
}

bool CMixerVolume::GetVolumePercent(uint32_t& percent) {
  if (m_element.empty()) return false;
  const auto reading = GetMixerReader().Read(m_element);
  if (!reading || !reading->hasVolume || reading->volumes.empty() || reading->maximum <= reading->minimum) {
    return false;
  }
  const long loudest = std::clamp(*std::max_element(reading->volumes.begin(), reading->volumes.end()),
                                  reading->minimum, reading->maximum);
  // Shifted to start at 0, since the mixer's minimum may be negative: 0 in a range of -50 to 50
  // becomes 50 of 100.
  return MixerValueToPercent(uint32_t(loudest - reading->minimum), 0, uint32_t(reading->maximum - reading->minimum),
                             percent);
}

bool CMixerVolume::GetMute(uint32_t& mute) {
  if (m_element.empty()) return false;
  const auto reading = GetMixerReader().Read(m_element);
  if (!reading || reading->switches.empty()) return false;
  mute = std::none_of(reading->switches.begin(), reading->switches.end(), [](int on) { return on != 0; }) ? 1 : 0;
  return true;
}

bool MixerValueToPercent(uint32_t value, uint32_t minimum, uint32_t maximum, uint32_t& percent) {
  if (maximum == minimum) return false;
  const uint32_t range = maximum - minimum;
  // Half the range is added to round to the nearest: 87 of 127 gives (8700 + 63) / 127 = 69, where
  // plain division would give 68.
  percent = ((value - minimum) * 100u + range / 2) / range;
  return true;
}

}  // namespace kvq
