#pragma once

#include <cstdint>

#include "foundation/easing.h"
#include "foundation/serial_stream.h"

namespace kvq {

// A timed change: a duration, the time elapsed, a step that makes the
// progress move in whole steps, and an easing curve (null is linear).
class CTween : public CSerializable {
 public:
  CTween() = default;
  // A step below 1 is an internal error.
  CTween(uint32_t duration, EasingFunction easing, int step);
  void Reset(uint32_t duration, EasingFunction easing, int step);

  // Elapsed time grows by ms, up to the duration.
  void Advance(uint32_t ms);
  bool IsRunning() const { return m_elapsed < m_duration; }
  uint32_t GetRemaining() const { return IsRunning() ? m_duration - m_elapsed : 0; }
  // The eased progress of the elapsed time rounded down to whole steps; 1
  // once done (and at once for a duration of 0).
  double GetProgress() const;
  double Interpolate(double a, double b) const;
  // Rounded with RoundToInt.
  int InterpolateInt(int a, int b) const;

  // Duration, elapsed, step and the easing's save id, each as a u32.
  void Serialize(CSerialStream& stream) override;

 private:
  void Start(uint32_t duration, EasingFunction easing, int step, int errorLine);

  uint32_t m_duration = 0;
  uint32_t m_elapsed = 0;
  uint32_t m_step = 1;
  EasingFunction m_easing = nullptr;
};

}  // namespace kvq
