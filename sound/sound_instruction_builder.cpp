/*
 * Builds script instructions from compiled sound commands. BuildSubInstruction picks the class by
 * the command's kind, and BuildChannelInstruction wraps the result with the command's channel
 * names. RegisterSoundCommands has to run before the script compiler can use the builder. Building
 * does not depend on SoundEnabled; IsSoundEnabled only reports it to the caller.
 */
#include "sound/sound_instruction_builder.h"

#include "sound/channel_instruction.h"
#include "sound/sound_instructions.h"
#include "sound/sound_probe.h"

namespace kvq {

bool CSoundInstructionBuilder::IsSoundEnabled() const { return SoundEnabled; }

std::unique_ptr<CSoundSubInstruction> CSoundInstructionBuilder::BuildSubInstruction(const CSoundCommand& command) {
  switch (command.kind) {
    case CSoundCommand::kLoad:
      return std::make_unique<CSoundLoadInstruction>(command.path, command.overlap, command.buffer);
    case CSoundCommand::kPlay:
      return std::make_unique<CSoundPlayInstruction>(command.volume, command.pan, command.frequency, command.flow,
                                                     command.overlap, command.sync);
    case CSoundCommand::kStop: return std::make_unique<CSoundStopInstruction>();
    case CSoundCommand::kClear: return std::make_unique<CSoundClearInstruction>();
    case CSoundCommand::kPause: return std::make_unique<CSoundPauseInstruction>();
    case CSoundCommand::kResume: return std::make_unique<CSoundResumeInstruction>();
    // The three fades take the same four fields, so the kind alone decides which property of the
    // channel the target applies to.
    case CSoundCommand::kVolume:
      return std::make_unique<CSoundVolumeFade>(command.time, command.target, command.relative, command.curve);
    case CSoundCommand::kPan:
      return std::make_unique<CSoundPanFade>(command.time, command.target, command.relative, command.curve);
    case CSoundCommand::kFrequency:
      return std::make_unique<CSoundFrequencyFade>(command.time, command.target, command.relative, command.curve);
    case CSoundCommand::kFlow: return std::make_unique<CSoundFlowInstruction>(command.flow);
  }
  // A kind without a case ends here, and BuildChannelInstruction then hands a null sub-instruction
  // to CChannelInstruction.
  return nullptr;
}

std::unique_ptr<CInstruction> CSoundInstructionBuilder::BuildChannelInstruction(const CSoundCommand& command) const {
  return std::make_unique<CChannelInstruction>(command.channels, BuildSubInstruction(command));
}

std::unique_ptr<CInstruction> CSoundInstructionBuilder::BuildUnsync() const {
  return std::make_unique<CSoundUnsyncInstruction>();
}

void RegisterSoundCommands() {
  // Static because its address is handed over and has to stay valid after this function returns;
  // further calls register the same object.
  static const CSoundInstructionBuilder builder;
  SetSoundCommandBuilder(&builder);
}

}  // namespace kvq
