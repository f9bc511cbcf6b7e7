#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "engine/screen.h"
#include "script/values/command_value.h"

namespace kvq {

// A screen with numbered states. A change of state may first run a page of the screen's script
// (a fade-out, say) and enter the new state only once that page has finished; a stack of states
// lets the screen go into a sub-state and come back. Every change passes through the
// transition state 1: the old state is left while the state reads 1, then the new one entered.
class CScriptScreen : public CScreen {
 public:
  static constexpr int kInitialState = 0;
  static constexpr int kTransitionState = 1;

  CScriptScreen(const CFilePath& scriptPath, const std::string& startCommand);
  // The path and start command; the states start afresh.
  CScriptScreen(const CScriptScreen& other);
  ~CScriptScreen() override;

  // Resets the states to 0, then starts the screen and its script.
  void Start(CScreenStack& stack) override;
  // The screen's frame; then a change whose page has finished enters its state.
  void Update(uint32_t ms) override;
  CScreenBase* Clone() const override;
  int GetKind() const override { return 3; }

  // Starts the page the command names on the screen's script and runs it up to its first wait.
  // False when the script is not compiled or (with script version 100 or below) has no such
  // page; in the engine's screens a missing page is an internal error.
  virtual bool RunScreenCommand(const CCommandValue& command);
  bool RunCommandByName(const std::string& name) { return RunScreenCommand(CCommandValue(name)); }
  // The screen's script thread has nothing left to run.
  virtual bool IsCommandFinished();
  // The screen's own work on entering and leaving a state; nothing by default.
  virtual void OnEnterState(int /*state*/) {}
  virtual void OnLeaveState(int /*state*/) {}

  // Sets the state without leaving or entering anything and forgets the stack and any change.
  void ResetState(int state);
  // Nothing when the state is already s or a change is waiting for its page.
  void ChangeState(int state);
  void ChangeStateWithCommand(int state, const CCommandValue& command);
  void ChangeStateWithName(int state, const std::string& name) { ChangeStateWithCommand(state, CCommandValue(name)); }
  // As the change with a page, also to the current state, and replacing a waiting change.
  void ForceStateWithCommand(int state, const CCommandValue& command);
  void ForceStateWithName(int state, const std::string& name) { ForceStateWithCommand(state, CCommandValue(name)); }
  // The current state goes on the stack (nothing when the state is already s or a change waits).
  void PushState(int state);
  void PushStateWithName(int state, const std::string& name);
  // Changes back to the state on top of the stack (nothing when it is empty or a change waits).
  void PopState();
  void PopStateWithCommand(const CCommandValue& command);
  void PopStateWithName(const std::string& name) { PopStateWithCommand(CCommandValue(name)); }

  int GetState() const { return m_state; }
  int GetPreviousState() const { return m_previousState; }
  bool IsChangeWaiting() const { return m_waiting; }
  // The state a waiting change enters once its page has finished.
  int GetPendingState() const { return m_pendingState; }
  size_t GetStateDepth() const { return m_stateStack.size(); }

 private:
  bool IsChangeBlocked(int state) const { return state == m_state || m_waiting; }
  void Leave();
  void Enter(int state);
  // Leaves the state, runs the page and enters the state now or when the page has finished.
  void ChangeThroughPage(int state, const CCommandValue& command);

  int m_state = kInitialState;
  bool m_waiting = false;
  int m_previousState = 0;
  int m_pendingState = 0;
  std::deque<int> m_stateStack;
};

}  // namespace kvq
