#pragma once

#include <cstdint>
#include <string>

namespace kvq {

// The system mixer's volume and mute of the speakers (kind 1: the master
// element) or of the wave output (kind 2: the PCM element), for the start-up
// diagnosis. A reading that no mixer gives is "unknown" (false).
class CMixerVolume {
 public:
  explicit CMixerVolume(int kind);
  CMixerVolume(const CMixerVolume&) = delete;
  CMixerVolume& operator=(const CMixerVolume&) = delete;
  virtual ~CMixerVolume() = default;

  // The loudest channel as a rounded percentage of the volume's range.
  bool GetVolumePercent(uint32_t& percent);
  // 1 when every channel's switch is off, 0 when any sounds.
  bool GetMute(uint32_t& mute);
  // The mixer line asked about: the speakers' or wave output's component type, 0 for another kind.
  uint32_t GetComponentType() const { return m_componentType; }

 private:
  uint32_t m_componentType = 0;
  std::string m_element;
};

// A control's value as a rounded percentage of its range; false for an
// empty range (minimum = maximum), which has no percentage.
bool MixerValueToPercent(uint32_t value, uint32_t minimum, uint32_t maximum, uint32_t& percent);

}  // namespace kvq
