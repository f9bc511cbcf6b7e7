/*
 * Replays unlocked scenes, one at a time or as a whole list. Choosing a cell or the projector
 * fills the play list and pushes either the confirmation state or the set-up state; a "Yes" turns
 * the first into the second. The set-up turns the list into entries of a temporary story player,
 * clears the play data and puts that player on the screen stack. The play list and the serial flag
 * carry the choice across these states, and the flag later decides whether the projector takes the
 * focus again.
 */
#include "game/screens/scene_library_screen.h"

#include <cstdio>
#include <utility>

#include "engine/screen_stack.h"
#include "game/scenario/flow_statement.h"
#include "game/screens/gallery_pages.h"
#include "game/screens/scenario_flow_screen.h"
#include "game/state/game_config.h"
#include "game/state/game_records.h"
#include "game/state/play_data.h"
#include "game/state/state_settings.h"
#include "graphics/image32.h"
#include "script/runtime/button_node.h"
#include "scene/image_node.h"
#include "script/values/script_errors.h"
#include "sound/sound_instructions.h"
#include "sound/sound_channels.h"
#include "sound/sound_settings.h"

namespace kvq {

namespace {

constexpr int kSceneLibraryScreenFile = 30026;
constexpr int kLineNoProjector = 399;
constexpr char kCautionMarkup[] = "<FONT face='G' color='RGB(23,30,138)'><B>";

CGallerySettings SceneSettings() {
  CGallerySettings settings;
  settings.pageTitles = {"System/Scene_page01.png", "System/Scene_page02.png", "System/Scene_page03.png"};
  settings.titlePicture = "System/Scene_title.png";
  settings.hasProjector = true;
  settings.showsTotal = true;
  settings.waveMarkers = true;
  settings.pageCount = 3;
  settings.tablePath = "UserData/Table_Scene.dat";
  settings.tableKeys = kSceneTableKeys;
  return settings;
}

// The look holds the address of the shared page number, not a copy, so it follows later changes of
// that number.
constexpr CDefinitionGalleryLook kLook{"System/Scene_panel.png", "System/thumb_scene_invalid.bmp",
                                       "System/scene_logo.png", &g_galleryPages[kPageOfScenes]};

}  // namespace

CSceneLibraryScreen::CSceneLibraryScreen(std::unique_ptr<CImage32> previous)
    : CDefinitionGalleryScreen(SceneSettings(), std::move(previous), kLook) {}

// The copy starts as a new library: it takes over neither the previous picture nor the play list.
CScreenBase* CSceneLibraryScreen::Clone() const { return new CSceneLibraryScreen(nullptr); }

void CSceneLibraryScreen::Start(CScreenStack& stack) {
  m_serial = false;
  CDefinitionGalleryScreen::Start(stack);
}

void CSceneLibraryScreen::LoadDefinitions() { m_entries = ReadSceneDefinitions(CFilePath(kDefinitionPath)); }

void CSceneLibraryScreen::OpenItem(int item) {
  if (!IsUnlocked(item)) return;
  m_serial = false;
  PlayChoiceSound();
  m_playList = {item};
  SetWaveItem(item);
  // Both branches push exactly one state on top of the gallery's own; the later steps only change
  // that state, so one pop undoes the whole replay.
  if (GameConfig().IsCautionPlayScene()) {
    PushStateWithName(kStateCaution, "BeginCaution_PlayScene");
    FillCaution(item);
  } else {
    PushStateWithName(kStateSetUp, "PlayScene");
  }
}

// The panel is the script's: without one there is nothing to fill.
void CSceneLibraryScreen::FillCaution(int item) {
  if (!GetRoot().FindDescendant("Caution")) return;
  auto thumb = std::make_unique<CImageNode>(69, 20, 0, CFilePath(EntryAt(item).thumbnail), kBlendNormal, false);
  thumb->SetScale(0.5, 0.5);
  AddObject("Caution/Thumb", std::move(thumb));
  AddObject("Caution/Comment", MakeText(118, 28, 0, kCautionMarkup + EntryAt(item).comment, 14));
}

void CSceneLibraryScreen::OpenProjector() {
  m_serial = true;
  m_playList.clear();
  for (int item : GetTable()) {
    // Cells of the table that name no item are dropped here, but locked scenes stay in the list
    // until the set-up.
    if (IsItem(item)) m_playList.push_back(item);
  }
  if (GameConfig().IsCautionPlaySerial()) {
    // The panel gets no thumbnail or comment here, because the list can hold many scenes.
    PushStateWithName(kStateCaution, "BeginCaution_PlaySerial");
  } else {
    PushStateWithName(kStateSetUp, "PlayScene");
  }
}

void CSceneLibraryScreen::OnCommand(const CCommandValue& command) {
  // While the confirmation is open, commands other than "Yes" and "No" are dropped and never reach
  // the gallery.
  if (GetState() != kStateCaution) {
    CDefinitionGalleryScreen::OnCommand(command);
    return;
  }
  if (command.GetName() == "Yes") {
    ChangeStateWithName(kStateSetUp, "PlayScene");
  } else if (command.GetName() == "No") {
    CancelCaution();
  }
}

int CSceneLibraryScreen::OnMessageAfter(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (GetState() == kStateCaution && AnswerNoByMessage(message, wParam, true)) return 1;
  return CDefinitionGalleryScreen::OnMessageAfter(window, message, wParam, lParam);
}

void CSceneLibraryScreen::OnEnterState(int state) {
  CDefinitionGalleryScreen::OnEnterState(state);
  switch (state) {
    case kStateIdle: ReturnFromReplay(); break;
    case kStateCaution: FocusCautionYes(); break;
    case kStateSetUp: SetUpReplay(); break;
    case kStateReplaying:
      UnlockControls();
      HideWaves();
      // The confirmation and set-up states were replaced rather than stacked, so this single pop
      // leads back to the state in which the choice was made.
      PopState();
      break;
    default: break;
  }
}

void CSceneLibraryScreen::ReturnFromReplay() {
  RefocusWaveItem();
  // This comes after the wave item's refocus so that the projector has the last word on the focus
  // after a serial replay.
  if (m_serial) FocusProjector();
}

void CSceneLibraryScreen::FocusProjector() {
  auto* projector = dynamic_cast<CButtonNode*>(GetRoot().FindDescendant("Projector"));
  if (!projector) RaiseScriptInternalError(kSceneLibraryScreenFile, kLineNoProjector);
  projector->SetFocus();
  projector->RequestHoverTest();
}

// Locked scenes keep their places in the numbering of the labels.
void CSceneLibraryScreen::SetUpReplay() {
  auto flow = std::make_unique<CScenarioFlowScreen>();
  flow->SetReplay(true);
  for (size_t i = 0; i < m_playList.size(); ++i) {
    const int item = m_playList[i];
    if (!IsUnlocked(item)) continue;
    char label[16];
    // The number is the place in the play list, not the item: for a list of 4, 7 and 9 with 7
    // locked, the labels are Scene00 and Scene02.
    std::snprintf(label, sizeof label, "Scene%02d", static_cast<int>(i));
    flow->AddStatement(std::make_unique<CFlowScenarioEntry>(label, EntryAt(item).target));
  }
  RemoveObjects("Caution");
  ChangeStateWithName(kStateReplaying, "FadeEnd");
  LivePlayData().Clear();
  // A save writes the checkpoint copy, so it is overwritten with the cleared data too; otherwise
  // it would still hold the state of an earlier story.
  CheckpointPlayData().Assign(LivePlayData());
  PushScreen(std::move(flow));
}

void CSceneLibraryScreen::OnResumedWithResult(CScreenBase& /*screen*/, const std::string& /*result*/) {
  RestartLibraryMusic();
}

void CSceneLibraryScreen::RestartLibraryMusic() {
  CScreenStack* stack = GetOwner();
  if (!stack) return;
  CSoundChannelGroup& music = stack->GetSoundChannels().GetGroup(kSoundGroupBGM);
  CSoundLoadInstruction load(CFilePath(kLibraryMusic), kSoundOverlapContinue, kSoundBufferAuto);
  // The load has to come before the play instruction, which acts on whatever channel 0 holds.
  music.Apply(0, load);
  CSoundPlayInstruction play(1.0, 0.0, 1.0, kSoundFlowAuto, kSoundOverlapAuto, false);
  music.Apply(0, play);
}

}  // namespace kvq
