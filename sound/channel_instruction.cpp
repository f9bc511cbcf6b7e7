#include "sound/channel_instruction.h"

#include "script/values/script_object.h"
#include "sound/sound_channels.h"

namespace kvq {

CSoundChannels* FindSoundChannels(CScriptObject& object) {
  return dynamic_cast<CSoundChannels*>(object.GetSoundChannels());
}

void CChannelInstruction::Execute(CScriptObject& object) {
  if (CSoundChannels* channels = FindSoundChannels(object)) channels->Apply(m_channels, *m_sub);
}

void CSoundUnsyncInstruction::Execute(CScriptObject& object) {
  if (!SoundSyncState.active) return;
  if (CSoundChannels* channels = FindSoundChannels(object)) {
    channels->EndSync();
  } else {
    SoundSyncState.active = 0;
  }
}

}  // namespace kvq
