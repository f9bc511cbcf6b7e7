#pragma once

#include <atomic>
#include <cstdint>

namespace kvq {

// "Sound Error": the fatal report of the sound objects. Shows its box and ends
// the program by throwing CException_Internal; call it on the main thread only.
[[noreturn]] void RaiseSoundError(int fileCode, int line, uint32_t systemError = 0);

// A failure met where no box may be shown (the refill thread): kept until the
// main thread raises it. The first failure wins.
class CPendingSoundError {
 public:
  void Record(int fileCode, int line, uint32_t systemError);
  bool IsSet() const { return m_state.load(std::memory_order_acquire) == kSet; }
  // Raises the recorded failure, if any, and forgets it.
  void RaiseIfSet();

 private:
  static constexpr int kClear = 0;
  static constexpr int kWriting = 1;
  static constexpr int kSet = 2;

  int m_fileCode = 0;
  int m_line = 0;
  uint32_t m_systemError = 0;
  // The fields above are complete once the state reads kSet.
  std::atomic<int> m_state{kClear};
};

}  // namespace kvq
