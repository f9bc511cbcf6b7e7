#pragma once

namespace kvq {

// The program-wide time-critical mode of the main loop. While it is on, script objects ignore
// their frame-break requests, the main loop lets long frame gaps count (as while a movie plays)
// and the screens keep being updated while the window is inactive. It stays as last set.
bool IsTimeCritical();
void SetTimeCritical(bool on);

}  // namespace kvq
