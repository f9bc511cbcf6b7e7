/*
 * Moves one channel property in a straight line from its value at Start to the target, as time is
 * fed to Update.
 */
#include "tests/support/scripted_sound_instructions.h"

#include <algorithm>

#include "sound/sound_channel.h"

namespace kvq {

void CLinearSoundFade::Start(CSoundChannel& channel) {
  m_start = m_kind == kSoundVolumeFade ? channel.GetVolume()
            : m_kind == kSoundPanFade  ? channel.GetPan()
                                       : channel.GetFrequency();
  m_elapsed = 0;
}

bool CLinearSoundFade::Update(CSoundChannel& channel, uint32_t ms) {
  // Capping keeps the value from passing the target. From 0 to 1 over 100 ms, two updates of 60
  // give 0.6 and then 1.0, and the second answers false. A time of 0 jumps straight to the target.
  m_elapsed = std::min(m_time, m_elapsed + ms);
  const float t = m_time == 0 ? 1.0f : static_cast<float>(m_elapsed) / static_cast<float>(m_time);
  const float value = m_start + (m_target - m_start) * t;
  if (m_kind == kSoundVolumeFade) channel.SetVolume(value);
  if (m_kind == kSoundPanFade) channel.SetPan(value);
  if (m_kind == kSoundFrequencyFade) channel.SetFrequency(value);
  return m_elapsed < m_time;
}

}  // namespace kvq
