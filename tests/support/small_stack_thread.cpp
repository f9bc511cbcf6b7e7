/*
 * Starts one pthread with the requested stack size, joins it, and carries an exception from the
 * work back through a record in the caller's frame.
 */
#include "tests/support/small_stack_thread.h"

#include <pthread.h>

#include <exception>
#include <stdexcept>

namespace kvq::test {

namespace {

struct CSmallStackRun {
  const std::function<void()>& work;
  std::exception_ptr failure;
};

void* RunWork(void* arg) {
  auto& run = *static_cast<CSmallStackRun*>(arg);
  try {
    // An exception that escaped a thread's start function would end the process, so it is caught
    // and kept for the caller.
    run.work();
  } catch (...) {
    run.failure = std::current_exception();
  }
  return nullptr;
}

}  // namespace

void RunOnSmallStack(size_t bytes, const std::function<void()>& work) {
  CSmallStackRun run{work, nullptr};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, bytes);
  pthread_t thread;
  // The thread gets a pointer into this frame, so the join must come before the return.
  const int started = pthread_create(&thread, &attributes, RunWork, &run);
  pthread_attr_destroy(&attributes);
  if (started != 0) throw std::runtime_error("no thread for a small stack");
  pthread_join(thread, nullptr);
  if (run.failure) std::rethrow_exception(run.failure);
}

}  // namespace kvq::test
