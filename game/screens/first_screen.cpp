#include "game/screens/first_screen.h"

#include "engine/game_system.h"
#include "engine/script_screen.h"
#include "foundation/file_path.h"
#include "foundation/file_stream.h"
#include "game/screens/title_stand_in.h"

namespace kvq {

const char kTitleScriptPath[] = "Ti/title_long.txt";

std::unique_ptr<CScreenBase> MakeFirstScreen() {
  const CFilePath title(kTitleScriptPath);
  if (ArchiveEntryExists(title)) return std::make_unique<CScriptScreen>(title, "Main");
  return MakeTitleStandInScreen();
}

void InstallFirstScreen() { CGameSystem::SetFirstScreenFactory(MakeFirstScreen); }

}  // namespace kvq
