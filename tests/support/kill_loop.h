#pragma once

#include <functional>

namespace kvq {

// Starts a child process that runs write(n) for n = 0, 1, 2, ... and reports
// each return to the parent; kills it after `reports` reports, so that the
// kill lands at a different point of a write each time the count changes.
// False when the child stopped reporting (a hang is a failure, not a wait).
bool WriteAndKill(int reports, const std::function<void(int)>& write);

// Starts a child process that runs run(), waits until ready() holds (asked every few ms), then
// delayMs more, and kills it. False when ready() never held: the child ended first or hung.
bool RunAndKillWhenReady(const std::function<void()>& run, const std::function<bool()>& ready, int delayMs);

}  // namespace kvq
