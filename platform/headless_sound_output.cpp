#include "platform/headless_sound_output.h"

#include <algorithm>

namespace kvq {
namespace {

constexpr uint64_t kBlockMs = 1000;

}  // namespace

CHeadlessSoundOutput::CHeadlessSoundOutput(uint32_t rate, std::function<uint32_t()> clock)
    : m_rate(rate), m_clock(std::move(clock)) {}

int CHeadlessSoundOutput::Open(CSoundMixer& mixer) {
  m_mixer = &mixer;
  m_startMs = m_clock();
  m_mixedMs = 0;
  m_mixedFrames = 0;
  m_nextTickMs = m_tickPeriod;
  return 0;
}

double CHeadlessSoundOutput::NowMs() const { return static_cast<double>(m_startMs + m_mixedMs); }

bool CHeadlessSoundOutput::TakePeriodicTick(std::function<void()> tick, uint32_t periodMs) {
  m_tick = std::move(tick);
  m_tickPeriod = periodMs;
  m_nextTickMs = m_mixedMs + periodMs;
  return true;
}

void CHeadlessSoundOutput::Pump() {
  if (m_mixer == nullptr) return;
  // Unsigned difference: the clock wraps like the program's. A clock set
  // back (a difference past half the range) is no time passing.
  const uint32_t elapsed = m_clock() - static_cast<uint32_t>(m_startMs + m_mixedMs);
  if (elapsed > 0x7FFFFFFFu) return;
  // The mix goes in blocks of at most a period, or of a second without one.
  const uint64_t target = m_mixedMs + elapsed;
  while (m_mixedMs < target) {
    const bool ticking = m_tick && m_tickPeriod > 0;
    const uint64_t until = std::min(target, ticking ? m_nextTickMs : m_mixedMs + kBlockMs);
    MixUntil(until);
    if (ticking && m_mixedMs == m_nextTickMs) {
      m_nextTickMs += m_tickPeriod;
      m_tick();
    }
  }
}

void CHeadlessSoundOutput::MixUntil(uint64_t ms) {
  // Frames are counted from Open, so rounding never drifts.
  const uint64_t frames = ms * m_rate / 1000 - m_mixedFrames;
  const double startMs = NowMs();
  m_block.resize(static_cast<size_t>(frames) * 2);
  if (frames > 0) m_mixer->Mix(m_block.data(), static_cast<uint32_t>(frames), startMs);
  m_mixedFrames += frames;
  m_mixedMs = ms;
  if (m_capturing) m_captured.insert(m_captured.end(), m_block.begin(), m_block.end());
}

}  // namespace kvq
