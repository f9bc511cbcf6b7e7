#pragma once

#include <cstdint>

namespace kvq {

// Paces the main loop. The frame period is kept in 16.16 fixed-point
// milliseconds, so the fraction of a millisecond carries from frame to frame
// (at 60 frames per second frames last 16 or 17 ms).
class CFrameLimiter {
 public:
  CFrameLimiter();
  virtual ~CFrameLimiter() = default;

  // 0 turns pacing off. Restarts the timing.
  void SetFps(uint32_t fps);
  // Restarts the timing from now.
  void Reset();
  // Ends a frame: sleeps until the frame's period has passed. A late frame
  // restarts the timing from now instead of catching up.
  void Wait();

 private:
  uint32_t m_fps = 60;
  uint32_t m_period = 65536000 / 60;
  uint32_t m_carry = 0;
  uint32_t m_lastFrameTime = 0;
};

// The program's one frame limiter.
CFrameLimiter& GetFrameLimiter();

}  // namespace kvq
