#include "tests/support/kill_loop.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kvq {
namespace {

constexpr int kPollLimitMs = 20000;
constexpr int kReadyPollMs = 5;

void KillChild(pid_t child) {
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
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
    reported = poll(&wait, 1, kPollLimitMs) == 1 && read(pipeEnds[0], &done, 1) == 1;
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
  bool isReady = ready();
  for (int waited = 0; !isReady && waited < kPollLimitMs; waited += kReadyPollMs) {
    usleep(kReadyPollMs * 1000);
    isReady = ready();
  }
  if (isReady) usleep(static_cast<useconds_t>(delayMs) * 1000);
  KillChild(child);
  return isReady;
}

}  // namespace kvq
