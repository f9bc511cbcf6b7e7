#include "tests/support/kill_loop.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kvq {
namespace {

// How long a child may take for one step before it counts as hung. What the
// child does decides a test, never how busy the machine is: a child that ends
// early is seen at once, and a step that stalls behind other processes' disk
// flushes (a sanitized test run beside builds) may take tens of seconds.
constexpr int kHangLimitMs = 300000;
constexpr int kReadyPollMs = 5;

void KillChild(pid_t child) {
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
}

// True once the child has ended (and it is collected).
bool HasEnded(pid_t child) {
  int status = 0;
  return waitpid(child, &status, WNOHANG) == child;
}

}  // namespace

bool WriteAndKill(int reports, const std::function<void(int)>& write) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return false;
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    close(pipeEnds[0]);
    for (int n = 0;; ++n) {
      write(n);
      const char done = 1;
      if (::write(pipeEnds[1], &done, 1) != 1) _exit(1);
    }
  }
  close(pipeEnds[1]);
  bool reported = true;
  for (int i = 0; i < reports && reported; ++i) {
    pollfd wait = {pipeEnds[0], POLLIN, 0};
    char done;
    reported = poll(&wait, 1, kHangLimitMs) == 1 && read(pipeEnds[0], &done, 1) == 1;
  }
  KillChild(child);
  close(pipeEnds[0]);
  return reported;
}

bool RunAndKillWhenReady(const std::function<void()>& run, const std::function<bool()>& ready, int delayMs) {
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    run();
    _exit(0);
  }
  bool ended = false;
  bool isReady = ready();
  for (int waited = 0; !isReady && !ended && waited < kHangLimitMs; waited += kReadyPollMs) {
    usleep(kReadyPollMs * 1000);
    ended = HasEnded(child);
    isReady = ready();  // asked after the end too: its last act may have made it ready
  }
  if (ended) return isReady;
  if (isReady) usleep(static_cast<useconds_t>(delayMs) * 1000);
  KillChild(child);
  return isReady;
}

}  // namespace kvq
