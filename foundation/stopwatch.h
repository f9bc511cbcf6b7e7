#pragma once

#include <cstdint>

namespace kvq {

// A millisecond stopwatch on the program's clock with nested pauses: the
// time between the first Pause and the matching last Resume does not count.
class CStopwatch {
 public:
  // Running, started now.
  CStopwatch();
  virtual ~CStopwatch() = default;

  void Restart();
  uint32_t GetElapsed() const;
  void Pause();
  // Without a pause to end, nothing happens.
  void Resume();

 private:
  uint32_t m_start;
  uint32_t m_pauseStart = 0;
  int32_t m_depth = 0;
};

}  // namespace kvq
