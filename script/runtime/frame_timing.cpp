#include "script/runtime/frame_timing.h"

namespace kvq {

namespace {

// Only the main thread, which runs scripts and the main loop, reads and sets it.
bool g_timeCritical = false;

}  // namespace

bool IsTimeCritical() { return g_timeCritical; }

void SetTimeCritical(bool on) { g_timeCritical = on; }

}  // namespace kvq
