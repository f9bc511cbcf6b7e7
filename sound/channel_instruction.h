#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "script/compiler/instruction.h"
#include "script/runtime/ready_preparable.h"
#include "sound/sound_sub_instruction.h"

namespace kvq {

class CSoundChannels;

enum SoundStatementTypeId : uint32_t {
  kTypeChannel = 30014,
  kTypeSoundUnsync = 30017,
};

// The channels of the running object's screens, or none when the object has no sound channels
// (a stand-in that only answers the sound waits takes no sound commands either).
CSoundChannels* FindSoundChannels(CScriptObject& object);

// Applies its sub-instruction to every channel its comma-separated list names. A prepared block
// collects it rather than running it ahead, and a sound load in it is opened while the block waits.
class CChannelInstruction : public CStatementInstruction, public CReadyPreparable {
 public:
  CChannelInstruction(std::string channels, std::unique_ptr<CSoundSubInstruction> sub)
      : m_channels(std::move(channels)), m_sub(std::move(sub)) {}
  CChannelInstruction(const CChannelInstruction& other) : CStatementInstruction(other), m_channels(other.m_channels), m_sub(other.m_sub->Clone()) {}

  CInstruction* Clone() const override { return new CChannelInstruction(*this); }
  uint32_t GetTypeId() const override { return kTypeChannel; }
  void Serialize(CSerialStream& stream) override { m_sub->Serialize(stream); }
  void Execute(CScriptObject& object) override;

  // A sound load becomes a prepared load on the same channels; anything else is a plain copy.
  std::unique_ptr<CInstruction> MakePrepared() const override;
  bool HasPreload() const override;
  // Opens a prepared load's file.
  int PreloadStep() override;

  const std::string& GetChannels() const { return m_channels; }
  CSoundSubInstruction& GetSubInstruction() const { return *m_sub; }

 private:
  std::string m_channels;
  std::unique_ptr<CSoundSubInstruction> m_sub;
};

// Ends the frame clock's sound sync.
class CSoundUnsyncInstruction : public CStatementInstruction {
 public:
  CInstruction* Clone() const override { return new CSoundUnsyncInstruction(*this); }
  uint32_t GetTypeId() const override { return kTypeSoundUnsync; }
  void Serialize(CSerialStream&) override {}
  void Execute(CScriptObject& object) override;
};

}  // namespace kvq
