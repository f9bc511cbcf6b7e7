/*
 * Routes a sound command from the script to the channels of the running object, and lets a
 * prepared block open sound files ahead. MakePrepared swaps a plain load for a prepared one, which
 * HasPreload then recognises and PreloadStep opens.
 */
#include "sound/channel_instruction.h"

#include "script/values/script_object.h"
#include "sound/sound_channels.h"
#include "sound/sound_instructions.h"

namespace kvq {

CSoundChannels* FindSoundChannels(CScriptObject& object) {
  return dynamic_cast<CSoundChannels*>(object.GetSoundChannels());
}

void CChannelInstruction::Execute(CScriptObject& object) {
  // An object without sound channels lets the command pass without effect.
  if (CSoundChannels* channels = FindSoundChannels(object)) channels->Apply(m_channels, *m_sub);
}

std::unique_ptr<CInstruction> CChannelInstruction::MakePrepared() const {
  const auto* load = dynamic_cast<const CSoundLoadInstruction*>(m_sub.get());
  if (!load) return std::unique_ptr<CInstruction>(Clone());
  return std::make_unique<CChannelInstruction>(m_channels, load->MakePrepared());
}

bool CChannelInstruction::HasPreload() const {
  return dynamic_cast<const CPreparedSoundLoadInstruction*>(m_sub.get()) != nullptr;
}

int CChannelInstruction::PreloadStep() {
  auto* prepared = dynamic_cast<CPreparedSoundLoadInstruction*>(m_sub.get());
  return prepared ? prepared->Prepare() : 0;
}

void CSoundUnsyncInstruction::Execute(CScriptObject& object) {
  if (!SoundSyncState.active) return;
  if (CSoundChannels* channels = FindSoundChannels(object)) {
    channels->EndSync();
  } else {
    // With no channels to call EndSync on, the flag is cleared here so that the sync still ends.
    SoundSyncState.active = 0;
  }
}

}  // namespace kvq
