#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/sound_mixer.h"

namespace kvq {

// An output without a sound card: time is whatever the given clock says, and
// Pump mixes everything due up to it into memory, calling the periodic tick
// at each period of that time, so that refills happen in step with the mix.
class CHeadlessSoundOutput : public ISoundOutput {
 public:
  CHeadlessSoundOutput(uint32_t rate, std::function<uint32_t()> clock);

  int Open(CSoundMixer& mixer) override;
  void Close() override { m_mixer = nullptr; }
  uint32_t GetRate() const override { return m_rate; }
  double NowMs() const override;
  bool TakePeriodicTick(std::function<void()> tick, uint32_t periodMs) override;

  // Mixes up to the clock's present. Call it without holding any sound lock.
  void Pump();
  // Captured frames (interleaved stereo) are kept only while capturing.
  void SetCapturing(bool capturing) { m_capturing = capturing; }
  const std::vector<int16_t>& GetCaptured() const { return m_captured; }
  void ClearCaptured() { m_captured.clear(); }

 private:
  void MixUntil(uint64_t ms);

  uint32_t m_rate;
  std::function<uint32_t()> m_clock;
  CSoundMixer* m_mixer = nullptr;
  uint32_t m_startMs = 0;  // the clock at Open
  uint64_t m_mixedMs = 0;  // milliseconds since Open mixed so far
  uint64_t m_mixedFrames = 0;
  std::function<void()> m_tick;
  uint32_t m_tickPeriod = 0;
  uint64_t m_nextTickMs = 0;
  bool m_capturing = false;
  std::vector<int16_t> m_captured;
  std::vector<int16_t> m_block;
};

}  // namespace kvq
