#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/easing.h"
#include "foundation/file_path.h"
#include "script/compiler/instruction.h"

namespace kvq {

// A sound command as the compiler read it: its arguments, with the words already turned into
// codes (flow 1 Once, 2 Repeat, 3 Auto; overlap 1 Replay or Reload, 2 Continue, 3 Auto; buffer
// 1 Static, 2 Stream, 3 Auto) and the percents into fractions.
struct CSoundCommand {
  enum Kind : int32_t { kLoad, kPlay, kStop, kClear, kPause, kResume, kVolume, kPan, kFrequency, kFlow };

  Kind kind = kStop;
  std::string channels;
  CFilePath path;
  int32_t flow = 3;
  int32_t overlap = 3;
  int32_t buffer = 3;
  double volume = 1.0;
  double pan = 0.0;
  double frequency = 1.0;
  bool sync = false;
  // The fades: their time, target, whether the target adds to the start, and the curve.
  uint32_t time = 0;
  double target = 0.0;
  bool relative = false;
  EasingFunction curve = nullptr;
};

// Builds the instructions of the sound commands; the sound layer provides it, so that the
// compiler never depends on the sound channels it drives.
class CSoundCommandBuilder {
 public:
  virtual ~CSoundCommandBuilder() = default;
  // While sound is off for the run the sound commands compile to nothing.
  virtual bool IsSoundEnabled() const = 0;
  // The channel statement that applies the command to its channels.
  virtual std::unique_ptr<CInstruction> BuildChannelInstruction(const CSoundCommand& command) const = 0;
  // The statement that ends the frame clock's sound sync.
  virtual std::unique_ptr<CInstruction> BuildUnsync() const = 0;
};

// Without a builder the sound commands compile to nothing, as with sound off.
void SetSoundCommandBuilder(const CSoundCommandBuilder* builder);
const CSoundCommandBuilder* GetSoundCommandBuilder();

}  // namespace kvq
