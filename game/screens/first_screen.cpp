#include "game/screens/first_screen.h"

#include "engine/game_system.h"
#include "foundation/file_path.h"
#include "foundation/file_stream.h"
#include "game/screens/title_screen.h"
#include "game/screens/title_stand_in.h"

namespace kvq {

std::unique_ptr<CScreenBase> MakeFirstScreen() {
  if (ArchiveEntryExists(CFilePath(kTitleScriptPath))) return std::make_unique<CTitleScreen>();
  return MakeTitleStandInScreen();
}

void InstallFirstScreen() { CGameSystem::SetFirstScreenFactory(MakeFirstScreen); }

}  // namespace kvq
