#pragma once

#include <cstdint>
#include <vector>

#include "platform/headless_sound_output.h"
#include "tests/support/manual_clock.h"

namespace kvq {

class CSoundDevice;

// While it lives, the program's clock is a manual one and the sound device
// mixes into memory on it: the device is made here (this object is one of
// its users) and every later user shares it. Advance moves the clock and the
// mix on together, so refills happen at the same 100 ms steps as on a card.
class CHeadlessSound {
 public:
  static constexpr uint32_t kRate = 44100;

  CHeadlessSound();
  CHeadlessSound(const CHeadlessSound&) = delete;
  CHeadlessSound& operator=(const CHeadlessSound&) = delete;
  ~CHeadlessSound();

  // Moves the clock on in steps of 10 ms, mixing after each step.
  void Advance(uint32_t ms);
  CHeadlessSoundOutput& GetOutput() { return *m_output; }
  CSoundDevice& GetDevice();
  // The captured left and right samples of the frames in [fromFrame, toFrame).
  std::vector<int16_t> Channel(int channel, size_t fromFrame, size_t toFrame) const;
  size_t GetCapturedFrames() const { return m_output->GetCaptured().size() / 2; }

 private:
  CManualClock m_clock;
  CHeadlessSoundOutput* m_output = nullptr;
};

}  // namespace kvq
