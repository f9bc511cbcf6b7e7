#pragma once

#include <cstdint>
#include <vector>

#include "foundation/critical_section.h"
#include "foundation/worker_thread.h"

namespace kvq {

class ISoundOutput;

// What the refill timer calls every period.
class IRefillTarget {
 public:
  virtual ~IRefillTarget() = default;
  virtual void OnRefillTick() = 0;
};

// Calls every registered streaming buffer every 100 ms. An output that keeps
// its own time (headless) calls Tick itself; otherwise one worker thread does.
class CSoundRefillTimer : private CWorkerThread {
 public:
  static constexpr uint32_t kPeriodMs = 100;

  CSoundRefillTimer() = default;
  ~CSoundRefillTimer() override;

  // Starts the period on the output's time or on the thread.
  void Begin(ISoundOutput& output);
  // Stops the thread; nothing ticks afterwards.
  void End();

  void Add(IRefillTarget* target);
  // Once Remove returns, the target's tick is neither running nor due: a
  // tick in progress is waited for (a target may remove itself from its tick).
  void Remove(IRefillTarget* target);
  bool Contains(IRefillTarget* target);
  // One period: every target once.
  void Tick();

 private:
  void Run() override;

  CCriticalSection m_lock;
  std::vector<IRefillTarget*> m_targets;
  std::vector<IRefillTarget*> m_ticking;  // the targets of the tick in progress
};

}  // namespace kvq
