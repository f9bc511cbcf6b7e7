#include "game/screens/title_stand_in.h"

#include "engine/screen.h"
#include "engine/screen_stack.h"
#include "foundation/file_path.h"
#include "foundation/file_stream.h"
#include "graphics/blend_mode.h"
#include "scene/image_node.h"

namespace kvq {
namespace {

constexpr int32_t kMusicChannel = 0;

// The plain screen that starts the title music once the stack (and its sound channels) runs it.
class CTitleStandInScreen : public CScreen {
 public:
  CTitleStandInScreen() : CScreen(CFilePath(""), "Main") {}
  CScreenBase* Clone() const override { return new CTitleStandInScreen(*this); }

 protected:
  void OnStart(CScreenStack& stack) override {
    CScreen::OnStart(stack);
    const CFilePath music("bgm\\title.ogg");
    if (!ArchiveEntryExists(music)) return;
    CSoundChannelGroup& bgm = stack.GetSoundChannels().GetGroup(kSoundGroupBGM);
    bgm.Load(kMusicChannel, music);
    if (bgm.HasChannel(kMusicChannel)) bgm.Play(kMusicChannel, true, 1.0f, 0.0f, 1.0f);
  }
};

}  // namespace

std::unique_ptr<CScreenBase> MakeTitleStandInScreen() {
  auto screen = std::make_unique<CTitleStandInScreen>();
  const CFilePath picture("cg\\title.png");
  // A game without the picture starts on the white root rather than a load-error box.
  if (ArchiveEntryExists(picture)) {
    screen->AddObject("Title", std::make_unique<CImageNode>(0, 0, 0, picture, kBlendNormal, false));
  }
  return screen;
}

}  // namespace kvq
