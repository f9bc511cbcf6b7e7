#pragma once

#include "script/compiler/sound_command_builder.h"
#include "sound/sound_sub_instruction.h"

namespace kvq {

// Turns the compiled sound commands into channel statements holding the sub-instructions.
class CSoundInstructionBuilder : public CSoundCommandBuilder {
 public:
  bool IsSoundEnabled() const override;
  std::unique_ptr<CInstruction> BuildChannelInstruction(const CSoundCommand& command) const override;
  std::unique_ptr<CInstruction> BuildUnsync() const override;
  // The sub-instruction alone.
  static std::unique_ptr<CSoundSubInstruction> BuildSubInstruction(const CSoundCommand& command);
};

// Lets the script compiler build sound commands from now on.
void RegisterSoundCommands();

}  // namespace kvq
