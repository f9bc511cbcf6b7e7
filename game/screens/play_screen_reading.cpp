// The play screen's reading modes: the auto mode and its speed ladder, the short skip that races
// to the next wait, the pictures shown while the text or everything is hidden, and the history
// steps that go back to an earlier scene.
#include "game/screens/play_screen.h"

#include <iterator>
#include <memory>

#include "game/scenario/script_stage_node.h"
#include "game/state/game_config.h"
#include "game/state/game_records.h"
#include "game/state/play_data.h"
#include "graphics/image32.h"
#include "scene/image_node.h"
#include "scene/text_alpha_group.h"
#include "script/runtime/wait_instructions.h"

namespace kvq {

namespace {

// The auto mode's speeds, slowest first, with the menu pages that show them.
struct CAutoStep {
  float speed;
  const char* page;
};
// OnReadingModeEvent moves one index up or down this table, so the speeds must stay in ascending
// order with a page beside each.
constexpr CAutoStep kAutoSteps[] = {{1, "ToSkip1"}, {2, "ToSkip2"},  {4, "ToSkip3"},
                                    {8, "ToSkip4"}, {16, "ToSkip5"}, {32, "ToSkip6"}};

// The names serve as paths under the root: ShowHideImage replaces the node of that name, and
// CreateHideImage hides both nodes while it draws.
constexpr char kHideTextImage[] = "HideImage_Text";
constexpr char kHideAllImage[] = "HideImage_All";
constexpr int kHideImageZ = 1000;

// The index of the speed in the ladder, or -1.
int AutoStepOf(float speed) {
  for (size_t i = 0; i < std::size(kAutoSteps); ++i) {
    // Exact comparison works because the speeds are powers of two, which a float holds without
    // rounding. A speed that is not in the table gives -1, and callers must check for it before
    // indexing.
    if (kAutoSteps[i].speed == speed) return static_cast<int>(i);
  }
  return -1;
}

// The node's opacity, put back when the scope ends.
class CAlphaScope {
 public:
  // A null node is accepted and leaves the scope without effect.
  CAlphaScope(CNodeBase* node, double alpha) : m_node(node), m_saved(node ? node->GetAlpha() : 0.0) {
    if (m_node) m_node->SetAlpha(alpha);
  }
  // A copy would put the opacity back a second time, possibly over a later change.
  CAlphaScope(const CAlphaScope&) = delete;
  CAlphaScope& operator=(const CAlphaScope&) = delete;
  ~CAlphaScope() {
    if (m_node) m_node->SetAlpha(m_saved);
  }

 private:
  CNodeBase* m_node;
  double m_saved;
};

}  // namespace

// The stored mode and the menu follow in every state, but the game speed and the waits change only
// in the play state. An empty command runs no menu page.
void CPlayScreen::SetAutoState(bool on, float speed, const std::string& command) {
  SetPlayAutoMode(on, speed);
  if (!command.empty()) RunScreenCommand(CCommandValue(command));
  SetClipButton();
  GetRoot().SendCommandTextByPath("Menu/Menu/System", "Enable");
  GetRoot().SendCommandTextByPath("Menu/Menu/Skip", on && speed >= kTopAutoSpeed ? "#Lock" : "#Unlock");
  if (GetState() != kPlayStatePlay) return;
  SetGameSpeed(speed);
  CScriptStageNode* game = GetGameStage();
  if (!game) return;
  if (on) {
    game->EndPendingWait();
  } else if (game->IsHoldRunning()) {
    // The reader now clicks where the auto mode would have waited.
    game->CancelHold();
    // The key wait is executed only after the hold is cancelled, so the two do not run together.
    CWaitKeyInstruction wait(-1);
    game->Execute(std::string(), wait);
  }
}

void CPlayScreen::ResumeAutoMode() {
  if (!GetPlayAutoMode()) {
    SetAutoState(false, 1.0f, "");
    return;
  }
  // A stored speed outside the ladder has no page of its own, so nothing is applied again.
  const int step = AutoStepOf(GetPlayAutoSpeed());
  if (step >= 0) SetAutoState(true, kAutoSteps[step].speed, kAutoSteps[step].page);
}

// "Skip" climbs the ladder and "RAuto" descends it. From off, two "Skip" events give speed 1 and
// then 2; two "RAuto" events then give 1 and off. "AutoMax" is a toggle: it switches off a running
// auto mode of whatever speed.
void CPlayScreen::OnReadingModeEvent(const std::string& name) {
  const bool autoMode = GetPlayAutoMode();
  const int step = AutoStepOf(GetPlayAutoSpeed());
  const int last = static_cast<int>(std::size(kAutoSteps)) - 1;
  if (name == "Skip") {
    ShowMenuAgain();
    if (!autoMode) {
      SetAutoState(true, kAutoSteps[0].speed, kAutoSteps[0].page);
    } else if (step >= 0 && step < last) {
      SetAutoState(true, kAutoSteps[step + 1].speed, kAutoSteps[step + 1].page);
    }
    // The wait is answered even on the top step, where the speed stays as it was.
    if (m_keyWaiting) AnswerKeyWait();
  } else if (name == "AutoMax") {
    ShowMenuAgain();
    if (autoMode) {
      SetAutoState(false, 1.0f, "EndSkip");
      return;
    }
    SetAutoState(true, kTopAutoSpeed, "ToSkipMax");
    if (m_keyWaiting) AnswerKeyWait();
  } else if (name == "RAuto") {
    ShowMenuAgain();
    if (!autoMode) return;
    if (step > 0) {
      SetAutoState(true, kAutoSteps[step - 1].speed, kAutoSteps[step - 1].page);
    } else if (step == 0) {
      SetAutoState(false, 1.0f, "EndSkip");
    }
  } else if (name == "Cancel") {
    ShowMenuAgain();
    SetAutoState(false, 1.0f, "EndSkip");
  }
}

// Both stages stay locked until EndShortSkip, so the two calls must be paired.
void CPlayScreen::BeginShortSkip() {
  SetGameSpeed(kShortSkipSpeed);
  ChangeState(kPlayStateShortSkip);
  for (CScriptStageNode* stage : {GetGameStage(), GetMenuStage()}) {
    if (stage) stage->SetControlLock(true);
  }
}

void CPlayScreen::EndShortSkip() {
  // The speed goes to 1, whatever it was before the skip.
  SetGameSpeed(1.0f);
  ChangeState(kPlayStatePlay);
  for (CScriptStageNode* stage : {GetGameStage(), GetMenuStage()}) {
    if (stage) stage->SetControlLock(false);
  }
}

// Draws the whole tree off screen with the unwanted parts at opacity 0, then puts the opacities
// back. The result is null when the menu or game stage is missing.
std::unique_ptr<CImage32> CPlayScreen::CreateHideImage(bool all) {
  CScriptStageNode* menu = GetMenuStage();
  CScriptStageNode* game = GetGameStage();
  if (!menu || !game) return nullptr;
  auto picture = std::make_unique<CImage32>();
  picture->Create(kWidth, kHeight);
  CTextAlphaGroup& text = *game->GetTextAlphaGroup();
  const double textAlpha = text.GetAlpha();
  const double stageAlpha = game->GetStageAlpha();
  if (all) game->SetStageAlpha(0.0);
  text.SetAlpha(0.0);
  {
    // The inner block gives the scopes their end right after the drawing. Hide pictures already in
    // the tree are made invisible too, or an old one would be drawn into the new one.
    CAlphaScope menuScope(menu, 0.0);
    CAlphaScope textImage(GetRoot().FindDescendant(kHideTextImage), 0.0);
    CAlphaScope allImage(GetRoot().FindDescendant(kHideAllImage), 0.0);
    RenderNode(GetRoot(), *picture);
  }
  text.SetAlpha(textAlpha);
  game->SetStageAlpha(stageAlpha);
  return picture;
}

void CPlayScreen::ShowHideImage(bool all) {
  std::unique_ptr<CImage32> picture = CreateHideImage(all);
  const char* name = all ? kHideAllImage : kHideTextImage;
  GetRoot().RemoveByPath(name);
  auto node = std::make_unique<CImageNode>(0, 0, kHideImageZ, CFilePath(), kBlendNormal, false);
  // The reference is taken before the root receives the node, since the unique_ptr is empty after
  // the move.
  CImageNode& image = *node;
  GetRoot().AddChild(name, std::move(node));
  image.SetPicture(std::move(picture));
  image.Show();
}

// The "before" state drops one snapshot and the "return" state goes back to a choice; other states
// restore the last snapshot as it stands. The checkpoint must be assigned after the restore, so
// that a save made next holds the earlier scene. The flow screen answers "LoadGame" by resuming
// from the live data.
void CPlayScreen::EnterHistory(int state) {
  CPlayData& live = LivePlayData();
  if (state == kPlayStateBefore) live.PopSnapshot();
  if (state == kPlayStateReturn) live.PopToChoice();
  live.RestoreFromLastSnapshot();
  CheckpointPlayData().Assign(live);
  CloseWith("LoadGame");
}

}  // namespace kvq
