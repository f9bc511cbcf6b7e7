#include "game/screens/play_screen.h"

#include <memory>
#include <optional>

#include "engine/engine_system.h"
#include "engine/screen_stack.h"
#include "game/scenario/script_stage_node.h"
#include "game/screens/load_screen.h"
#include "game/screens/save_screen.h"
#include "game/state/game_config.h"
#include "game/state/game_records.h"
#include "game/state/key_map.h"
#include "game/state/play_data.h"
#include "platform/sjis_utf8.h"
#include "platform/window.h"
#include "scene/color_node.h"
#include "scene/opaque_action.h"
#include "scene3d/stage_actions.h"
#include "script/runtime/control_node.h"
#include "script/runtime/frame_timing.h"
#include "script/runtime/script_thread.h"
#include "script/runtime/wait_instructions.h"
#include "script/values/script_errors.h"

namespace kvq {

namespace {

constexpr int kPlayScreenFile = 30012;
constexpr int kLineNoScenario = 225;

// The key function that goes on to the next line.
constexpr int32_t kFunctionNext = 2;
constexpr uint32_t kStageFadeMs = 500;
constexpr uint32_t kMenuFadeInMs = 1000;
constexpr uint32_t kMenuHideMs = 500;
constexpr uint32_t kMenuShowMs = 300;

constexpr char kBack[] = "Back";
constexpr char kMenuBarName[] = "Menu";
constexpr char kGame[] = "Game";
// Paths from the screen's root.
constexpr char kSkipButton[] = "Menu/Menu/Skip";
constexpr char kClipButton[] = "Menu/Menu/Clip";
constexpr char kSystemButton[] = "Menu/Menu/System";
constexpr char kWaitIcon[] = "Menu/WaitIcon";
// The menu bar's buttons whose parts hit by their rectangle, from the menu stage.
constexpr const char* kButtonParts[] = {"Menu/Clip/*", "Menu/Skip/*", "Menu/System/*"};

struct CAutoMode {
  bool on = false;
  float speed = 1.0f;
};

CAutoMode& AutoMode() {
  static CAutoMode mode;
  return mode;
}

// The key-map slot of a button or wheel message as the waits pass it; -1 for any other.
int SlotOfMouseMessage(int message) {
  switch (message) {
    case static_cast<int>(WM_LBUTTONDOWN): return CKeyMap::kSlotLeftButton;
    case static_cast<int>(WM_MBUTTONDOWN): return CKeyMap::kSlotMiddleButton;
    case static_cast<int>(WM_RBUTTONDOWN): return CKeyMap::kSlotRightButton;
    case -1: return CKeyMap::kSlotWheelAway;
    case 1: return CKeyMap::kSlotWheelToward;
    default: return -1;
  }
}

}  // namespace

void SetPlayAutoMode(bool on, float speed) { AutoMode() = {on, speed}; }
bool GetPlayAutoMode() { return AutoMode().on; }
float GetPlayAutoSpeed() { return AutoMode().speed; }

CPlayScreen::CPlayScreen(const CFilePath& scenarioPath) : CGameScreen(CFilePath()), m_scenarioPath(scenarioPath) {}

CScreenBase* CPlayScreen::Clone() const { return new CPlayScreen(m_scenarioPath); }

CScriptStageNode* CPlayScreen::GetGameStage() {
  return dynamic_cast<CScriptStageNode*>(GetRoot().FindDescendant(kGame));
}

CScriptStageNode* CPlayScreen::GetMenuStage() {
  return dynamic_cast<CScriptStageNode*>(GetRoot().FindDescendant(kMenuBarName));
}

void CPlayScreen::Start(CScreenStack& stack) {
  CGameScreen::Start(stack);
  Begin();
}

void CPlayScreen::Begin() {
  SetTimeCritical(false);
  GetOwner()->GetSoundChannels().ClearAll();
  if (m_scenarioPath.GetRawPath().empty()) RaiseScriptInternalError(kPlayScreenFile, kLineNoScenario);
  m_returnState = kPlayStatePlay;
  m_keyWaiting = false;
  m_speedFactor = 1.0f;
  m_absoluteSpeed = false;
  m_waitSeen = false;
  m_idleMs = 0;
  m_menuHidden = false;
  AddStages();
  CScriptStageNode& menu = *GetMenuStage();
  menu.AttachAction(COpaqueAction(0, 0.0, false, nullptr));
  menu.AttachAction(COpaqueAction(kMenuFadeInMs, 1.0, false, nullptr));
  SetClipButton();
  menu.Update(0);
  for (const char* parts : kButtonParts) {
    menu.VisitByPath(parts, [](CNodeBase& node) {
      node.SetHitMode(kHitRect);
      return false;
    });
  }
  for (const char* path : {kClipButton, kSkipButton, kSystemButton}) {
    CNodeBase* node = GetRoot().FindDescendant(path);
    if (node && node->GetKind() == kNodeKindButton) static_cast<CControlNode*>(node)->SetKeyFocus(false, 0);
  }
  ResumeAutoMode();
  ResetState(kInitialState);
  ChangeState(kPlayStatePlay);
  GetGameStage()->Update(0);
}

void CPlayScreen::AddStages() {
  AddObject(kBack, std::make_unique<CColorNode>(0, 0, 0, kWidth, kHeight, 0xFF000000u, kBlendNormal));
  auto menu = std::make_unique<CScriptStageNode>(0, 0, 200, CFilePath(kMenuScriptPath), CCommandValue("Main"), this);
  menu->SetListenerPriority(200);
  AddObject(kMenuBarName, std::move(menu));
  auto game = std::make_unique<CScriptStageNode>(0, 0, 100, m_scenarioPath, CCommandValue("Main"), this);
  game->SetListenerPriority(100);
  game->SetHoldTempoScaled(true);
  game->SetTempo(GameConfig().GetGameSpeed() * GetPlayAutoSpeed());
  m_speedFactor = GetPlayAutoSpeed();
  std::optional<CErrorPlaceScope> place;
  if (m_entryPlace) place.emplace(*m_entryPlace);
  AddObject(kGame, std::move(game));
}

void CPlayScreen::Update(uint32_t ms) {
  if (GetState() == kPlayStateControlDisabled && IsKeyDown(VK_CONTROL)) ms *= kFastForward;
  CGameScreen::Update(ms);
  UpdateMenuIdle(ms);
  if (IsFinished()) CloseWith("");
}

void CPlayScreen::UpdateMenuIdle(uint32_t ms) {
  const int state = GetState();
  if (!GameConfig().IsHideControl() || m_menuHidden || (state != kPlayStatePlay && state != kPlayStateChoice)) {
    m_idleMs = 0;
    return;
  }
  m_idleMs += ms;
  if (m_idleMs <= kMenuIdleMs) return;
  m_menuHidden = true;
  FadeMenuBar(kMenuHideMs, 0.0);
}

void CPlayScreen::ShowMenuAgain() {
  m_idleMs = 0;
  if (!m_menuHidden) return;
  m_menuHidden = false;
  FadeMenuBar(kMenuShowMs, 1.0);
}

void CPlayScreen::FadeMenuBar(uint32_t ms, double opacity) {
  CScriptStageNode* menu = GetMenuStage();
  if (!menu) return;
  menu->VisitByPath(kMenuBarName, [ms, opacity](CNodeBase& bar) {
    bar.AttachAction(COpaqueAction(ms, opacity, false, nullptr));
    return false;
  });
}

void CPlayScreen::OnLeave() {
  SetTimeCritical(false);
  if (CScreenStack* stack = GetOwner()) stack->GetSoundChannels().ClearAll();
  CGameScreen::OnLeave();
}

void CPlayScreen::OnResumedWithResult(CScreenBase& /*screen*/, const std::string& result) {
  if (result == "LoadGame") {
    CloseWith("LoadGame");
  } else if (GetState() == kPlayStateSaveScreen || GetState() == kPlayStateLoadScreen) {
    // The save or load screen has closed without a load: a save may have made the quick save.
    GetRoot().SendCommandTextByPath(kQuickLoadButton, QuickSaveExists() ? "Enable" : "Disable");
    PopState();
  }
}

void CPlayScreen::CloseWith(const std::string& result) {
  SaveSystemDataIfChanged();
  Close(result);
}

// -- States -------------------------------------------------------------------------------

bool CPlayScreen::RunScreenCommand(const CCommandValue& command) {
  CScriptStageNode* menu = GetMenuStage();
  if (!menu) return false;
  const CScriptClass* menuClass = menu->GetClassRegistry()->Find(CFilePath(kMenuScriptPath));
  if (!menuClass || !menuClass->GetMembers().HasMethod(command.GetName())) return false;
  menu->RunScript(CFilePath(kMenuScriptPath), command);
  menu->Update(0);
  return true;
}

bool CPlayScreen::IsCommandFinished() {
  CScriptStageNode* menu = GetMenuStage();
  return !menu || menu->GetThread().IsFinished();
}

void CPlayScreen::FadeAll(const std::string& path, double target) {
  GetRoot().VisitByPath(path, [target](CNodeBase& node) {
    node.AttachAction(CStageAlphaAction(kStageFadeMs, target, nullptr));
    return false;
  });
}

void CPlayScreen::OnEnterState(int state) {
  switch (state) {
    case kPlayStatePlay: {
      m_returnState = kPlayStatePlay;
      m_openPanel = 0;
      EnableMenuButtons();
      UnlockGame(true);
      SetGameSpeed(GetPlayAutoSpeed());
      CScriptStageNode* game = GetGameStage();
      if (game && game->IsHoldRunning()) {
        game->EndPendingWait();
        CWaitKeyInstruction wait(-1);
        game->Execute(std::string(), wait);
      }
      FadeAll("*", 1.0);
      break;
    }
    case kPlayStateControlDisabled: EnterControlDisabled(); break;
    case kPlayStateChoice:
      m_returnState = kPlayStateChoice;
      EnableMenuButtons();
      UnlockGame(true);
      SetGameSpeedAbsolute(1.0f);
      FadeAll("*", 1.0);
      break;
    case kPlayStateGoTitle:
      CloseWith(m_replay ? "Exit" : "BackToTitle");
      PauseAll();
      break;
    case kPlayStateEndGame:
      RequestExit();
      PauseAll();
      break;
    case kPlayStateSaveScreen:
    case kPlayStateLoadScreen: OpenSlotScreen(state); break;
    case kPlayStateHideText:
    case kPlayStateHideAll: PauseAll(); break;
    case kPlayStateRestart:
    case kPlayStateBefore:
    case kPlayStateReturn: EnterHistory(state); break;
    case kPlayStateQuickLoad: EnterQuickLoad(); break;
    default: EnterPanelState(state); break;
  }
}

void CPlayScreen::EnterControlDisabled() {
  if (!m_waitSeen) {
    LivePlayData().PopSnapshotIfCurrent();
    CheckpointPlayData().PopSnapshotIfCurrent();
  }
  DisableMenuButtons();
  UnlockGame(true);
  SetGameSpeedAbsolute(1.0f);
  FadeAll(kMenuBarName, 0.0);
  RestartFrameClock();
  CScriptStageNode* game = GetGameStage();
  if (!game) return;
  game->RestartFrameClock();
  game->Update(1);
  if (m_keyWaiting) game->EndPendingWait();
}

void CPlayScreen::OnCommand(const CCommandValue& event) {
  const std::string& name = event.GetName();
  const int state = GetState();
  switch (state) {
    case kTransitionState: OnTransitionEvent(name); break;
    case kPlayStatePlay:
    case kPlayStateChoice: OnPlayEvent(name); break;
    case kPlayStateControlDisabled:
      if (name != "EnableControl") break;
      ChangeState(kPlayStatePlay);
      EnableMenuButtons();
      FadeAll("*", 1.0);
      break;
    case kPlayStateShortSkip:
      if (name == "BreakShortSkip") EndShortSkip();
      if (name == "DisableControl") ChangeState(kPlayStateControlDisabled);
      break;
    case kPlayStateHideText:
    case kPlayStateHideAll: OnHideEvent(state, name); break;
    default: break;
  }
  OnPanelEvent(state, name);
  if (name == "Stop") StopAll();
  if (name == "BackToTitle") CloseWith("BackToTitle");
  if (name == "CreateHideImage_Text" || name == "CreateHideImage_All") ShowHideImage(name == "CreateHideImage_All");
}

void CPlayScreen::OpenSlotScreen(int state) {
  m_rememberedButton = state == kPlayStateSaveScreen ? 0 : 1;
  if (state == kPlayStateSaveScreen) {
    MakeCheckpointThumbnail();
    PushScreen(std::make_unique<CSaveScreen>(TakeSnapshot()));
  } else {
    PushScreen(std::make_unique<CLoadScreen>(TakeSnapshot()));
  }
  PauseAll();
}

// -- Speed, buttons and the wait icon ----------------------------------------------------------

void CPlayScreen::SetMenuTempo(double tempo) {
  static const std::string arrow = Utf8ToSjis("Menu/Menu/矢印");
  for (const std::string& path : {arrow, std::string(kWaitIcon)}) {
    if (CNodeBase* node = GetRoot().FindDescendant(path)) node->SetTempo(tempo);
  }
}

void CPlayScreen::SetGameSpeed(float factor) {
  m_speedFactor = factor;
  m_absoluteSpeed = false;
  if (CScriptStageNode* game = GetGameStage()) game->SetTempo(GameConfig().GetGameSpeed() * factor);
  SetMenuTempo(1.0);
}

void CPlayScreen::ReapplyGameSpeed() {
  if (CScriptStageNode* game = GetGameStage()) {
    game->SetTempo(m_absoluteSpeed ? m_speedFactor : GameConfig().GetGameSpeed() * m_speedFactor);
  }
}

void CPlayScreen::SetGameSpeedAbsolute(float factor) {
  m_speedFactor = factor;
  m_absoluteSpeed = true;
  if (CScriptStageNode* game = GetGameStage()) game->SetTempo(factor);
  SetMenuTempo(1.0);
}

void CPlayScreen::StopAll() {
  CScriptStageNode* game = GetGameStage();
  if (!game) return;
  m_speedFactor = 0.0f;
  game->SetTempo(0.0);
  game->RestartFrameClock();
  SetMenuTempo(0.0);
}

void CPlayScreen::PauseAll() {
  DisableMenuButtons();
  UnlockGame(false);
  StopAll();
}

void CPlayScreen::SetClipButton() {
  const bool disabled = m_replay || CheckpointPlayData().GetLabel().empty();
  GetRoot().SendCommandTextByPath(kClipButton, disabled ? "Disable" : "Enable");
}

void CPlayScreen::EnableMenuButtons() {
  GetRoot().SendCommandTextByPath(kSkipButton, "Enable");
  SetClipButton();
  GetRoot().SendCommandTextByPath(kSystemButton, "Enable");
}

void CPlayScreen::DisableMenuButtons() {
  for (const char* path : {kSkipButton, kClipButton, kSystemButton}) GetRoot().SendCommandTextByPath(path, "Disable");
}

void CPlayScreen::UnlockGame(bool unlocked) {
  if (CScriptStageNode* game = GetGameStage()) game->SetControlLock(!unlocked);
}

void CPlayScreen::ShowWaitIcon(bool on) {
  if (CNodeBase* icon = GetRoot().FindDescendant(kWaitIcon)) {
    icon->AttachAction(COpaqueAction(kStageFadeMs, on ? 1.0 : 0.0, false, nullptr));
  }
}

// -- What the stages report ---------------------------------------------------------------------

bool CPlayScreen::IsFinished() {
  CScriptStageNode* game = GetGameStage();
  return !game || game->IsFinished();
}

void CPlayScreen::BeginKeyWait() {
  m_waitSeen = true;
  CScriptStageNode* game = GetGameStage();
  const int state = GetState();
  if (state == kTransitionState) {
    if (game) game->EndWaiter();
    return;
  }
  if (state == kPlayStatePlay && GetPlayAutoMode()) {
    if (!game) return;
    game->EndWaiter();
    if (GameConfig().GetSkipWait() > 0) game->AttachAction(CStageHoldAction(static_cast<uint32_t>(GameConfig().GetSkipWait())));
    RestartFrameClock();
    return;
  }
  if (state == kPlayStateControlDisabled) {
    SetGameSpeedAbsolute(1.0f);
    return;
  }
  if (state == kPlayStateShortSkip) EndShortSkip();
  SetGameSpeed(1.0f);
  ShowWaitIcon(true);
  m_keyWaiting = true;
}

void CPlayScreen::EndKeyWait() {
  ShowWaitIcon(false);
  m_keyWaiting = false;
}

void CPlayScreen::BeginSelect() {
  const int state = GetState();
  if (state == kTransitionState) {
    if (!IsChangeWaiting()) return;
    const int pending = GetPendingState();
    if (pending == kPlayStatePlay) ForceStateWithName(kPlayStateChoice, "");
    if (pending == kPlayStateHideText || pending == kPlayStateHideAll) ForceStateWithName(kPlayStateChoice, "EndHide");
    return;
  }
  if (state == kPlayStateShortSkip) EndShortSkip();
  ChangeStateWithName(kPlayStateChoice, "");
}

void CPlayScreen::EndSelectChosen() {
  LivePlayData().MarkLastSnapshotChoice();
  ChangeStateWithName(kPlayStatePlay, "");
}

bool CPlayScreen::AcceptsMouseMessage(int message) {
  const int slot = SlotOfMouseMessage(message);
  return slot >= 0 && KeyMap()[slot] == kFunctionNext;
}

bool CPlayScreen::AcceptsKey(int key) { return KeyMap().GetFunctionForKey(static_cast<uint32_t>(key)) == kFunctionNext; }

// -- Flow -----------------------------------------------------------------------------------

void CPlayScreen::ContinueWithScenario(const CFilePath& scenarioPath) {
  m_scenarioPath = scenarioPath;
  m_waitSeen = false;
  std::optional<CErrorPlaceScope> place;
  if (m_entryPlace) place.emplace(*m_entryPlace);
  if (CScriptStageNode* game = GetGameStage()) game->RunScript(scenarioPath, CCommandValue("Main"));
}

}  // namespace kvq
