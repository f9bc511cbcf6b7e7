#include "platform/thread_priority.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>

namespace kvq {
namespace {

struct CPriorityStep {
  int priority;
  int niceStep;  // added to the thread's nice value; negative raises
};

// Linux scales a thread's share by about 1.25 per nice step; these steps keep
// the Windows levels in their order and roughly in their spacing.
constexpr CPriorityStep kSteps[] = {
    {THREAD_PRIORITY_IDLE, 19},        {THREAD_PRIORITY_LOWEST, 10},  {THREAD_PRIORITY_BELOW_NORMAL, 5},
    {THREAD_PRIORITY_NORMAL, 0},       {THREAD_PRIORITY_ABOVE_NORMAL, -5}, {THREAD_PRIORITY_HIGHEST, -10},
    {THREAD_PRIORITY_TIME_CRITICAL, -20},
};

constexpr int kMinNice = -20;
constexpr int kMaxNice = 19;

const CPriorityStep* FindStep(int priority) {
  const auto found =
      std::find_if(std::begin(kSteps), std::end(kSteps), [priority](const CPriorityStep& s) { return s.priority == priority; });
  return found == std::end(kSteps) ? nullptr : found;
}

}  // namespace

bool IsThreadPriority(int priority) { return FindStep(priority) != nullptr; }

void ApplyThreadPriority(int priority) {
  const CPriorityStep* step = FindStep(priority);
  if (step == nullptr || step->niceStep == 0) return;
  // On Linux the nice value belongs to the thread named by its id, not to the process.
  const id_t thread = static_cast<id_t>(gettid());
  errno = 0;
  const int current = getpriority(PRIO_PROCESS, thread);
  if (current == -1 && errno != 0) return;
  const int target = std::clamp(current + step->niceStep, kMinNice, kMaxNice);
  // Refused raises (EACCES, EPERM) leave the thread where it was.
  setpriority(PRIO_PROCESS, thread, target);
}

}  // namespace kvq
