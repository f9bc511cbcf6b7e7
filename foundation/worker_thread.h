#pragma once

#include <atomic>
#include <exception>
#include <thread>

// The base of the program's background threads. A subclass supplies Run,
// which polls ShouldContinue; the base starts it, asks it to stop by clearing
// the continue flag, and waits by polling the running flag every 10 ms.
namespace kvq {

class CWorkerThread {
 public:
  CWorkerThread() = default;
  CWorkerThread(const CWorkerThread&) = delete;
  CWorkerThread& operator=(const CWorkerThread&) = delete;
  // Waits for the thread. Every subclass must call EndThread in its own
  // destructor: by the time this one runs, the subclass's part of the object
  // is gone, and a thread still in Run would be using it.
  virtual ~CWorkerThread();

  // Ends an earlier run, then runs Run on a new thread at the priority (a
  // THREAD_PRIORITY_* level, platform/thread_priority.h). Returns 0; a thread
  // that cannot be made or a number that is no priority is fatal.
  virtual int Start(int priority);
  // Clears the continue flag and waits until Run has returned; returns 0.
  // When Run ended by throwing, the exception is thrown here, on the caller's
  // thread, since it cannot cross from the worker.
  virtual int Stop();
  // Runs Run on the caller's thread with both flags set and clears them afterwards.
  virtual int RunInline();
  virtual bool IsRunning() const;
  virtual bool ShouldContinue() const;
  // Clears the continue flag without waiting.
  virtual void RequestStop();

 protected:
  // The thread's work.
  virtual void Run() = 0;
  // Stop for destructors, which must not throw: what Run threw is dropped.
  void EndThread();

 private:
  void ThreadProcedure(int priority);
  void ClearFlags();

  // Written by one side and polled by the other.
  std::atomic<bool> m_running{false};
  std::atomic<bool> m_continue{false};
  std::thread m_thread;
  // What Run threw on the worker; handed over when the running flag clears.
  std::exception_ptr m_failure;
};

}  // namespace kvq
