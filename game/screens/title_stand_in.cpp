#include "game/screens/title_stand_in.h"

#include "engine/game_system.h"
#include "engine/screen.h"
#include "foundation/file_path.h"
#include "foundation/file_stream.h"
#include "graphics/blend_mode.h"
#include "scene/image_node.h"

namespace kvq {

std::unique_ptr<CScreenBase> MakeTitleStandInScreen() {
  auto screen = std::make_unique<CScreen>(CFilePath(""), "Main");
  const CFilePath picture("cg\\title.png");
  // A game without the picture starts on the white root rather than a load-error box.
  if (ArchiveEntryExists(picture)) {
    screen->AddObject("Title", std::make_unique<CImageNode>(0, 0, 0, picture, kBlendNormal, false));
  }
  return screen;
}

void InstallTitleStandIn() { CGameSystem::SetFirstScreenFactory(MakeTitleStandInScreen); }

}  // namespace kvq
