/*
 * Turns the events of the title script into screen changes. An event is looked up in a table that
 * gives a state and a script page, and entering the state does the work: the story replaces the
 * title, while the load screen and the libraries are pushed over it. When a pushed screen closes,
 * its result decides between starting the story and returning to the menu.
 */
#include "game/screens/title_screen.h"

#include <memory>

#include "engine/engine_system.h"
#include "foundation/file_path.h"
#include "game/screens/cg_gallery_screen.h"
#include "game/screens/load_screen.h"
#include "game/screens/music_library_screen.h"
#include "game/screens/scenario_flow_screen.h"
#include "game/screens/scene_library_screen.h"
#include "game/state/game_records.h"
#include "game/state/play_data.h"
#include "platform/window.h"

namespace kvq {

namespace {

// An event of the title script, the state it leads to and the page that runs before it.
struct CTitleEvent {
  const char* name;
  int state;
  const char* page;
};

// The three libraries share one page of the script and differ only in the state that follows it.
constexpr CTitleEvent kEvents[] = {
    {"NewGame", CTitleScreen::kNewGameState, "NewGame"},
    {"Load", CTitleScreen::kLoadState, "Load"},
    {"Quit", CTitleScreen::kQuitState, "Quit"},
    {"CGLibrary", CTitleScreen::kPictureGalleryState, "Library"},
    {"MusicLibrary", CTitleScreen::kMusicLibraryState, "Library"},
    {"SceneLibrary", CTitleScreen::kSceneLibraryState, "Library"},
};

}  // namespace

const char kTitleScriptPath[] = "Ti/title_long.txt";
const char kShortTitleScriptPath[] = "Ti/title_short.txt";

CTitleScreen::CTitleScreen(bool shortForm)
    : CGameScreen(CFilePath(shortForm ? kShortTitleScriptPath : kTitleScriptPath)), m_shortForm(shortForm) {}

CScreenBase* CTitleScreen::Clone() const { return new CTitleScreen(m_shortForm); }

void CTitleScreen::Start(CScreenStack& stack) {
  CGameScreen::Start(stack);
  ResetState(kMenuState);
}

// Holding Ctrl multiplies the elapsed time, so everything the title script times runs faster by
// the same factor.
void CTitleScreen::Update(uint32_t ms) { CGameScreen::Update(IsKeyDown(VK_CONTROL) ? ms * kFastForward : ms); }

void CTitleScreen::OnCommand(const CCommandValue& event) {
  if (event.GetName() == "SkipLogo") {
    // The short title ignores the event; otherwise it would replace itself with another copy.
    if (!m_shortForm) ReplaceScreen(std::make_unique<CTitleScreen>(true));
    return;
  }
  for (const CTitleEvent& known : kEvents) {
    // The names in the table are distinct, so at most one state change happens, and an unknown
    // event does nothing.
    if (event.GetName() == known.name) ChangeStateWithName(known.state, known.page);
  }
}

void CTitleScreen::OnEnterState(int state) {
  switch (state) {
    case kMenuState:
      // Start does not enter this state, so these commands serve the return from a pushed screen,
      // when the buttons must work again.
      GetRoot().SendCommandTextByPath("*", "#Unlock");
      GetRoot().SendCommandTextByPath("*", "ButtonUnFocus");
      break;
    case kNewGameState:
      // A new game must not begin with data left from an earlier one, so the clearing comes before
      // the story is created.
      LivePlayData().Clear();
      StartStory();
      break;
    case kLoadState: PushScreen(std::make_unique<CLoadScreen>(TakeSnapshot())); break;
    case kQuitState: RequestExit(); break;
    case kPictureGalleryState: PushScreen(std::make_unique<CCGGalleryScreen>(nullptr)); break;
    case kMusicLibraryState: PushScreen(std::make_unique<CMusicLibraryScreen>(nullptr)); break;
    case kSceneLibraryState: PushScreen(std::make_unique<CSceneLibraryScreen>(nullptr)); break;
    default: break;
  }
}

void CTitleScreen::OnResumedWithResult(CScreenBase& /*screen*/, const std::string& result) {
  if (result == "LoadGame") {
    // The play data is not cleared here as it is for a new game, because the story has to resume
    // from what was loaded.
    StartStory();
  } else {
    ChangeStateWithName(kMenuState, "Return");
  }
}

void CTitleScreen::StartStory() {
  ReplaceScreen(std::make_unique<CScenarioFlowScreen>(CFilePath(CScenarioFlowScreen::kFlowFilePath)));
}

}  // namespace kvq
