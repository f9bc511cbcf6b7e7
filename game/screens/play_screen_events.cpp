// The events of the play screen while the story plays or a choice waits, while the text is
// hidden and while a change of state waits for its menu page: what keys, the menu bar and scripts
// ask of the screen. Each change of state names the page of mn/Menu.txt that shows it.
#include "game/screens/play_screen.h"

#include "game/state/game_config.h"
#include "game/state/game_records.h"
#include "game/state/play_data.h"

namespace kvq {

namespace {

// A history step: the state it goes to, the page that asks first and the switch that asks.
struct CHistoryStep {
  const char* event;
  int cautionState;
  const char* cautionPage;
  bool (CGameConfig::*asks)() const;
  int state;
};
constexpr CHistoryStep kHistorySteps[] = {
    {"Restart", kPlayStateCautionRestart, "Begin_Restart", &CGameConfig::IsCautionRestart, kPlayStateRestart},
    {"Before", kPlayStateCautionBefore, "Begin_Before", &CGameConfig::IsCautionBefore, kPlayStateBefore},
    {"Return", kPlayStateCautionReturn, "Begin_Return", &CGameConfig::IsCautionReturn, kPlayStateReturn},
};

// Whether the history holds the scene a step goes back to. Restart always can: with no
// snapshot it clears the play data and the story starts from its first entry.
bool HasHistoryFor(const std::string& event) {
  const CPlayData& live = LivePlayData();
  if (event == "Before") return live.GetSnapshotCount() >= 2;
  if (event == "Return") return live.CountChoiceSnapshots() > 0;
  return true;
}

}  // namespace

void CPlayScreen::OnTransitionEvent(const std::string& name) {
  if (name != "DisableControl" || !IsChangeWaiting()) return;
  const int pending = GetPendingState();
  if (pending == kPlayStatePlay) ForceStateWithName(kPlayStateControlDisabled, "");
  if (pending == kPlayStateHideText || pending == kPlayStateHideAll) {
    ForceStateWithName(kPlayStateControlDisabled, "EndHide");
  }
}

void CPlayScreen::OnPlayEvent(const std::string& name) {
  OnReadingModeEvent(name);
  OnHistoryEvent(name);
  OnLeaveEvent(name);
  if (name == "HideText" || name == "HideAll") {
    PauseAll();
    const bool all = name == "HideAll";
    ChangeStateWithName(all ? kPlayStateHideAll : kPlayStateHideText, all ? "ToHideAll" : "ToHideText");
  } else if (name == "DisableControl") {
    ChangeStateWithName(kPlayStateControlDisabled, "");
  }
}

void CPlayScreen::OnHistoryEvent(const std::string& name) {
  for (const CHistoryStep& step : kHistorySteps) {
    if (name != step.event) continue;
    if (!HasHistoryFor(name)) return;
    PauseAll();
    AskOrChange((GameConfig().*step.asks)(), step.cautionState, step.cautionPage, step.state, step.event);
    return;
  }
}

// Saving, loading and leaving the story; none of them is open to a replay from the scene
// library but going back to it.
void CPlayScreen::OnLeaveEvent(const std::string& name) {
  if (name == "Title") {
    PauseAll();
    LeaveForTitle();
  } else if (name == "EndGame") {
    PauseAll();
    EndGameWithCaution();
  }
  if (m_replay) return;
  if (name == "Clip") {
    ShowMenuAgain();
    QuickSave();
  } else if (name == "Save" || name == "Load") {
    PauseAll();
    PushStateWithName(name == "Save" ? kPlayStateSaveScreen : kPlayStateLoadScreen, "");
  } else if (name == "QuickLoad") {
    PauseAll();
    QuickLoadWithCaution();
  }
}

void CPlayScreen::AskOrChange(bool asks, int question, const std::string& questionPage, int state,
                              const std::string& page) {
  if (asks) {
    PushStateWithName(question, questionPage);
  } else {
    ChangeStateWithName(state, page);
  }
}

void CPlayScreen::OnHideEvent(int state, const std::string& name) {
  if (name == "Cancel") {
    ChangeStateWithName(m_returnState, state == kPlayStateHideText ? "EndHideText" : "EndHideAll");
  } else if (name == "HideAll" && state == kPlayStateHideText) {
    PauseAll();
    ChangeStateWithName(kPlayStateHideAll, "ToHideAll");
  }
}

}  // namespace kvq
