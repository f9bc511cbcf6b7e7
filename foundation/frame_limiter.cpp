#include "foundation/frame_limiter.h"

#include <thread>

#include "foundation/clock.h"

namespace kvq {
namespace {

// The last milliseconds of a frame are spun, never slept: a sleep may overshoot.
constexpr uint32_t kSpinMargin = 3;

}  // namespace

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
  const uint32_t remaining = frameLength - elapsed;
  if (remaining > kSpinMargin) SleepMilliseconds(remaining - kSpinMargin);
  while (GetMilliseconds() - m_lastFrameTime < frameLength) std::this_thread::yield();
  // The next frame is measured from this one's ideal end, so oversleeps do not add up.
  m_lastFrameTime += frameLength;
}

CFrameLimiter& GetFrameLimiter() {
  static CFrameLimiter limiter;
  return limiter;
}

}  // namespace kvq
