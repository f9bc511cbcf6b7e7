#pragma once

// Thread priorities as the engine names them (the Windows levels, so that
// callers keep their numbers), carried out as the thread's nice value.
namespace kvq {

inline constexpr int THREAD_PRIORITY_IDLE = -15;
inline constexpr int THREAD_PRIORITY_LOWEST = -2;
inline constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
inline constexpr int THREAD_PRIORITY_NORMAL = 0;
inline constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
inline constexpr int THREAD_PRIORITY_HIGHEST = 2;
inline constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;

// True for the seven levels above; any other number is no priority.
bool IsThreadPriority(int priority);

// Moves the calling thread's nice value from where it stands by the level's
// step. Lowering always works; an ordinary user may not raise a thread above
// the process, and then the thread simply keeps its priority: a background
// thread that runs at normal priority is no reason to stop the program.
void ApplyThreadPriority(int priority);

}  // namespace kvq
