#pragma once

namespace kvq {

// Whether sound is used in this run: decided once at start-up, off until then.
extern bool SoundEnabled;

// Decides SoundEnabled: off when the configuration does not use sound,
// otherwise on exactly when the sound device initialises. Always true.
bool ProbeSound();

}  // namespace kvq
