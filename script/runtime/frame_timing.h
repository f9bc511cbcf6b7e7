#pragma once

namespace kvq {

// The program-wide flag of the main loop that a playing movie sets and the scenario command
// SetTimeCritical switches: one flag for both. While it is on, script objects ignore their
// frame-break requests, the main loop lets long frame gaps count and the screens keep being
// updated while the window is inactive. It stays as last set until the movie screen leaves, the
// play screen begins or leaves, or the engine shuts down.
bool IsTimeCritical();
void SetTimeCritical(bool on);

}  // namespace kvq
