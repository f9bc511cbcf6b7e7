/*
 * Elapsed time is the clock minus a start mark; the outermost Resume moves that mark forward by
 * the paused span, so GetElapsed needs no separate total.
 */
#include "foundation/stopwatch.h"

#include "foundation/clock.h"

namespace kvq {

CStopwatch::CStopwatch() : m_start(GetMilliseconds()) {}

void CStopwatch::Restart() {
  m_start = GetMilliseconds();
  m_depth = 0;
}

uint32_t CStopwatch::GetElapsed() const { return (m_depth > 0 ? m_pauseStart : GetMilliseconds()) - m_start; }

void CStopwatch::Pause() {
  if (m_depth++ == 0) m_pauseStart = GetMilliseconds();
}

void CStopwatch::Resume() {
  if (m_depth == 0) return;
  if (--m_depth == 0) m_start += GetMilliseconds() - m_pauseStart;
}

}  // namespace kvq
