#pragma once

#include <cstdint>

#include "sound/sound_instructions.h"

// The scenario's volume and pan fades. The volume fade runs in whole hundredths of a decibel
// from the channel's level to the target, so that a fade sounds even to the ear; the pan fade
// runs linearly. Both clamp what they set.
namespace kvq {

enum ScenarioFadeTypeId : int32_t {
  kTypeScenarioVolumeFade = static_cast<int32_t>(0x80000002u),
  kTypeScenarioPanFade = static_cast<int32_t>(0x80000003u),
};

// The target is in hundredths of a decibel (0 full, -10000 silence).
class CScenarioVolumeFade : public CSoundFadeInstruction {
 public:
  using CSoundFadeInstruction::CSoundFadeInstruction;
  int32_t GetKind() const override { return kSoundVolumeFade; }
  int32_t GetTypeId() const override { return kTypeScenarioVolumeFade; }

 protected:
  CSoundSubInstruction* CloneImpl() const override { return new CScenarioVolumeFade(*this); }
  // The channel's volume in hundredths of a decibel.
  double ReadValue(const CSoundChannel& channel) const override;
  // The level rounded to a whole hundredth and clamped to -10000..0.
  void WriteValue(CSoundChannel& channel, double value) const override;
};

// The target is a pan of -1 (left) to 1 (right).
class CScenarioPanFade : public CSoundPanFade {
 public:
  using CSoundPanFade::CSoundPanFade;
  int32_t GetTypeId() const override { return kTypeScenarioPanFade; }

 protected:
  CSoundSubInstruction* CloneImpl() const override { return new CScenarioPanFade(*this); }
};

}  // namespace kvq
