/*
 * Runs a screen as a state machine whose changes can wait for a script page. A change leaves the
 * old state, starts the page and enters the new state at once if nothing is left to run; otherwise
 * the target is kept until Update sees the script thread finish. Meanwhile other changes are
 * ignored, except forced ones.
 */
#include "engine/script_screen.h"

#include "script/compiler/member_table.h"
#include "script/compiler/script_class.h"
#include "script/runtime/script_thread.h"
#include "script/values/script_errors.h"

namespace kvq {

namespace {

constexpr int kScriptScreenFile = 20543;
constexpr int kLineMissingPage = 290;
// Game screens may name pages their script lacks; from this version on a missing page is a fault.
constexpr int32_t kLenientScriptVersion = 100;

}  // namespace

CScriptScreen::CScriptScreen(const CFilePath& scriptPath, const std::string& startCommand)
    : CScreen(scriptPath, startCommand) {}

CScriptScreen::CScriptScreen(const CScriptScreen& other) : CScreen(other) {}

CScriptScreen::~CScriptScreen() = default;

CScreenBase* CScriptScreen::Clone() const { return new CScriptScreen(*this); }

void CScriptScreen::Start(CScreenStack& stack) {
  ResetState(kInitialState);
  OnStart(stack);
}

void CScriptScreen::Update(uint32_t ms) {
  CScreen::Update(ms);
  if (m_waiting && IsCommandFinished()) {
    // Cleared before entering, or a change asked for in OnEnterState would count as blocked.
    m_waiting = false;
    Enter(m_pendingState);
  }
}

bool CScriptScreen::RunScreenCommand(const CCommandValue& command) {
  const CScriptClass* scriptClass = GetRegistry().Find(GetScriptPath());
  if (!scriptClass) return false;
  if (scriptClass->GetMembers().HasMethod(command.GetName())) {
    RunCommandAt(GetScriptPath(), command);
    // Runs the page at once, so a page without a wait is already finished when the caller checks.
    UpdateScript(0);
    return true;
  }
  if (GetScriptVersion() > kLenientScriptVersion) RaiseScriptInternalError(kScriptScreenFile, kLineMissingPage);
  return false;
}

bool CScriptScreen::IsCommandFinished() { return GetThread().IsFinished(); }

void CScriptScreen::ResetState(int state) {
  m_state = state;
  m_previousState = 0;
  m_pendingState = 0;
  m_waiting = false;
  m_stateStack.clear();
}

void CScriptScreen::Leave() {
  m_previousState = m_state;
  m_state = kTransitionState;
  OnLeaveState(m_previousState);
}

void CScriptScreen::Enter(int state) {
  m_previousState = m_state;
  m_state = state;
  m_pendingState = 0;
  OnEnterState(state);
}

void CScriptScreen::ChangeState(int state) {
  if (IsChangeBlocked(state)) return;
  Leave();
  Enter(state);
}

void CScriptScreen::ChangeStateWithCommand(int state, const CCommandValue& command) {
  if (IsChangeBlocked(state)) return;
  ChangeThroughPage(state, command);
}

void CScriptScreen::ForceStateWithCommand(int state, const CCommandValue& command) { ChangeThroughPage(state, command); }

// An empty name, a page that could not be started and a page already finished all enter the state
// directly. A forced change during a wait finds the state at 1, so OnLeaveState gets 1.
void CScriptScreen::ChangeThroughPage(int state, const CCommandValue& command) {
  Leave();
  if (!command.GetName().empty() && RunScreenCommand(command) && !IsCommandFinished()) {
    m_pendingState = state;
    m_waiting = true;
    return;
  }
  // Drops a change that a forced one replaces; left set, it would make Update enter state 0, since
  // Enter resets the pending state.
  m_waiting = false;
  Enter(state);
}

void CScriptScreen::PushState(int state) {
  // Tested before the push, or an ignored change would leave an extra entry on the stack.
  if (IsChangeBlocked(state)) return;
  m_stateStack.push_back(m_state);
  ChangeState(state);
}

void CScriptScreen::PushStateWithName(int state, const std::string& name) {
  if (IsChangeBlocked(state)) return;
  m_stateStack.push_back(m_state);
  ChangeStateWithName(state, name);
}

// Pushing 5 from state 2 stores 2, and popping returns to it. The entry is used up even if the
// screen is already in state 2.
void CScriptScreen::PopState() {
  if (m_stateStack.empty() || m_waiting) return;
  const int state = m_stateStack.back();
  m_stateStack.pop_back();
  ChangeState(state);
}

void CScriptScreen::PopStateWithCommand(const CCommandValue& command) {
  if (m_stateStack.empty() || m_waiting) return;
  const int state = m_stateStack.back();
  m_stateStack.pop_back();
  ChangeStateWithCommand(state, command);
}

}  // namespace kvq
