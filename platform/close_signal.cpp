/*
 * Turns SIGTERM and SIGINT into a flag that TakeCloseRequest reads and clears.
 */
#include "platform/close_signal.h"

#include <csignal>

namespace kvq {
namespace {

// A handler can interrupt the program anywhere, so it does nothing but store to this signal-safe
// type.
volatile std::sig_atomic_t g_closeRequested = 0;

void OnCloseSignal(int) { g_closeRequested = 1; }

}  // namespace

void InstallCloseSignalHandler() {
  struct sigaction action = {};
  action.sa_handler = OnCloseSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

bool TakeCloseRequest() {
  if (!g_closeRequested) return false;
  g_closeRequested = 0;
  return true;
}

}  // namespace kvq
