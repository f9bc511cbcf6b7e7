#include "sound/sound_refill_timer.h"

#include <algorithm>

#include "foundation/clock.h"
#include "platform/sound_mixer.h"
#include "platform/thread_priority.h"

namespace kvq {
namespace {

constexpr uint32_t kPollMs = 10;

}  // namespace

CSoundRefillTimer::~CSoundRefillTimer() { EndThread(); }

void CSoundRefillTimer::Begin(ISoundOutput& output) {
  if (output.TakePeriodicTick([this] { Tick(); }, kPeriodMs)) return;
  // Above the main thread, as the system's timer callbacks ran.
  Start(THREAD_PRIORITY_HIGHEST);
}

void CSoundRefillTimer::End() { EndThread(); }

void CSoundRefillTimer::Add(IRefillTarget* target) {
  CCriticalSectionHold hold(m_lock);
  if (std::find(m_targets.begin(), m_targets.end(), target) == m_targets.end()) m_targets.push_back(target);
}

void CSoundRefillTimer::Remove(IRefillTarget* target) {
  // The lock is held for a whole tick, so taking it waits for one in progress.
  CCriticalSectionHold hold(m_lock);
  m_targets.erase(std::remove(m_targets.begin(), m_targets.end(), target), m_targets.end());
}

bool CSoundRefillTimer::Contains(IRefillTarget* target) {
  CCriticalSectionHold hold(m_lock);
  return std::find(m_targets.begin(), m_targets.end(), target) != m_targets.end();
}

void CSoundRefillTimer::Tick() {
  CCriticalSectionHold hold(m_lock);
  m_ticking = m_targets;
  for (IRefillTarget* target : m_ticking) {
    // A target removed by an earlier one in this tick is skipped.
    if (std::find(m_targets.begin(), m_targets.end(), target) != m_targets.end()) target->OnRefillTick();
  }
  m_ticking.clear();
}

void CSoundRefillTimer::Run() {
  uint32_t waited = 0;
  while (ShouldContinue()) {
    SleepMilliseconds(kPollMs);
    waited += kPollMs;
    if (waited < kPeriodMs) continue;
    waited = 0;
    Tick();
  }
}

}  // namespace kvq
