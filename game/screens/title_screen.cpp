#include "game/screens/title_screen.h"

#include <string>

#include "engine/engine_system.h"
#include "foundation/file_path.h"
#include "platform/window.h"

namespace kvq {

namespace {

// An event of the title script, the state it leads to and the page that runs before it.
struct CTitleEvent {
  const char* name;
  int state;
  const char* page;
};

constexpr CTitleEvent kEvents[] = {
    {"Quit", CTitleScreen::kQuitState, "Quit"},
};

}  // namespace

const char kTitleScriptPath[] = "Ti/title_long.txt";

CTitleScreen::CTitleScreen() : CScriptScreen(CFilePath(kTitleScriptPath), "Main") {}

CScreenBase* CTitleScreen::Clone() const { return new CTitleScreen(*this); }

void CTitleScreen::Start(CScreenStack& stack) {
  CScriptScreen::Start(stack);
  ResetState(kMenuState);
}

void CTitleScreen::Update(uint32_t ms) { CScriptScreen::Update(IsKeyDown(VK_CONTROL) ? ms * kFastForward : ms); }

void CTitleScreen::OnCommand(const CCommandValue& event) {
  for (const CTitleEvent& known : kEvents) {
    if (event.GetName() == known.name) ChangeStateWithName(known.state, known.page);
  }
}

void CTitleScreen::OnEnterState(int state) {
  if (state == kQuitState) RequestExit();
}

}  // namespace kvq
