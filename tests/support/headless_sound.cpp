/*
 * Runs the sound device on a manual clock with an output that captures the mix in memory.
 * Construction installs the output factory and becomes the device's first user; Advance then moves
 * the clock and pumps the output in turn, and the captured samples can be read back per channel.
 */
#include "tests/support/headless_sound.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "sound/sound_device.h"

namespace kvq {
namespace {

constexpr uint32_t kStartMs = 100000;
constexpr uint32_t kStepMs = 10;

}  // namespace

CHeadlessSound::CHeadlessSound() : m_clock(kStartMs) {
  // An existing device would be shared rather than made anew, so the factory below would not
  // supply its output.
  if (GetSoundDeviceUserCount() != 0) throw std::logic_error("a sound device is still in use");
  SetSoundOutputFactory([this] {
    auto output = std::make_unique<CHeadlessSoundOutput>(kRate, [] { return GetMilliseconds(); });
    m_output = output.get();
    return output;
  });
  // Making the device calls the factory, which sets m_output; the next line relies on that.
  AddSoundDeviceUser();
  m_output->SetCapturing(true);
}

CHeadlessSound::~CHeadlessSound() {
  ReleaseSoundDevice();
  SetSoundOutputFactory(nullptr);
}

CSoundDevice& CHeadlessSound::GetDevice() { return *GetSoundDevice(); }

void CHeadlessSound::Advance(uint32_t ms) {
  while (ms > 0) {
    // Advancing by 25 ms takes steps of 10, 10 and 5.
    const uint32_t step = std::min(ms, kStepMs);
    m_clock.Advance(step);
    m_output->Pump();
    ms -= step;
  }
}

std::vector<int16_t> CHeadlessSound::Channel(int channel, size_t fromFrame, size_t toFrame) const {
  const std::vector<int16_t>& captured = m_output->GetCaptured();
  std::vector<int16_t> samples;
  // Samples are interleaved, left at i * 2 and right after it. A range past the captured end is
  // cut short.
  for (size_t i = fromFrame; i < toFrame && i * 2 + 1 < captured.size(); ++i) {
    samples.push_back(captured[i * 2 + channel]);
  }
  return samples;
}

}  // namespace kvq
