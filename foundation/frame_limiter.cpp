#include "foundation/frame_limiter.h"

#include "foundation/clock.h"

namespace kvq {
CFrameLimiter::CFrameLimiter() : m_lastFrameTime(GetMilliseconds()) {}

void CFrameLimiter::SetFps(uint32_t fps) {
  m_fps = fps;
  Reset();
  if (fps != 0) {
    m_carry = 0;
    m_period = 65536000 / fps;
  }
}

void CFrameLimiter::Reset() { m_lastFrameTime = GetMilliseconds(); }

void CFrameLimiter::Wait() {
  const uint32_t now = GetMilliseconds();
  if (m_fps == 0) return;
  m_carry = m_period + (m_carry & 0xFFFF);
  const uint32_t frameLength = m_carry >> 16;
  const uint32_t elapsed = now - m_lastFrameTime;
  if (elapsed >= frameLength) {
    m_lastFrameTime = now;
    return;
  }
  // The whole rest is slept, none of it spun: a spin keeps a core busy on a still screen, and an
  // oversleep costs nothing lasting, since the next frame is measured from this one's ideal end.
  for (uint32_t passed = elapsed; passed < frameLength; passed = GetMilliseconds() - m_lastFrameTime)
    SleepMilliseconds(frameLength - passed);
  // The next frame is measured from this one's ideal end, so oversleeps do not add up.
  m_lastFrameTime += frameLength;
}

CFrameLimiter& GetFrameLimiter() {
  static CFrameLimiter limiter;
  return limiter;
}

}  // namespace kvq
