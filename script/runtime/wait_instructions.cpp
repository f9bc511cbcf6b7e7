/*
 * Holds a script back until a key press, a time, a node's action or a sound lets it go on. Begin
 * stores the owner, later updates test the condition, and a met condition calls the owner's
 * EndWaiter; the End methods here undo what Begin set up. In the time and action waits, a known
 * rest time becomes a wait on the thread, while an endless one halts the owner and is polled
 * through IsBusy. The condition is asked again after each such wait, since it may have changed
 * meanwhile.
 */
#include "script/runtime/wait_instructions.h"

#include <algorithm>
#include <cstdint>

#include "scene/node_base.h"
#include "script/runtime/script_thread.h"
#include "script/values/script_errors.h"
#include "script/values/script_object.h"
#include "script/values/sound_channel_status.h"

namespace kvq {

namespace {

constexpr int kWaitInstructionsFile = 20507;
constexpr int kLineNoThread = 41;

constexpr UINT kLeftButtonDown = 0x0201;
constexpr UINT kRightButtonDown = 0x0204;
constexpr UINT kMiddleButtonDown = 0x0207;
constexpr UINT kMouseWheel = 0x020A;
constexpr UINT kEngineKeyDown = 0x800A;
constexpr UINT kEngineKeyRepeat = 0x800B;
// A rest time with every bit set: an action without end.
constexpr uint32_t kEndless = 0xFFFFFFFFu;

int32_t WaitAmount(uint32_t milliseconds) {
  // Without the cap a large value would turn negative in the cast: 3000000000 becomes 2147483647
  // instead.
  return static_cast<int32_t>(std::min<uint32_t>(milliseconds, INT32_MAX));
}

CScriptThread& ThreadOf(CScriptObject& owner) {
  CScriptThread* thread = owner.GetScriptThread();
  if (!thread) RaiseScriptInternalError(kWaitInstructionsFile, kLineNoThread);
  return *thread;
}

uint32_t RestTimeOf(CScriptObject& owner, const std::string& path, int group) {
  CNodeBase* root = owner.GetRootNode();
  // Without a root node there is nothing to wait for: 0 here and false in IsBusyAt let the wait
  // end.
  return root ? root->GetRestTimeByPath(path, group) : 0;
}

bool IsBusyAt(CScriptObject& owner, const std::string& path, int group) {
  CNodeBase* root = owner.GetRootNode();
  return root && root->IsBusyByPath(path, group);
}

}  // namespace

// The mouse and key messages that end a key wait or choose in a menu, as the owner accepts
// them; 1 when accepted.
bool IsAcceptedPress(CScriptObject& owner, UINT message, WPARAM wParam, bool forSelect) {
  const auto acceptsMouse = [&owner, forSelect](int value) {
    return forSelect ? owner.AcceptsSelectMouseMessage(value) : owner.AcceptsMouseMessage(value);
  };
  switch (message) {
    case kLeftButtonDown:
    case kRightButtonDown:
    case kMiddleButtonDown: return acceptsMouse(static_cast<int>(message));
    case kMouseWheel: {
      // The signed cast keeps the wheel's direction. A high word of 0xFF88 is -120, which gives -1
      // and is offered to the owner as 1; 60 gives 0 and is ignored.
      const int delta = static_cast<int16_t>((wParam >> 16) & 0xFFFF) / 120;
      if (delta == 0) return false;
      return acceptsMouse(delta > 0 ? -1 : 1);
    }
    case kEngineKeyDown:
    case kEngineKeyRepeat: {
      const int key = static_cast<int>(wParam);
      return forSelect ? owner.AcceptsSelectKey(key) : owner.AcceptsKey(key);
    }
    default: return false;
  }
}

void CWaitKeyInstruction::Begin(CScriptObject& owner) {
  m_owner = &owner;
  // Cleared so that a press or time from an earlier wait cannot end this one.
  m_pressed = false;
  m_elapsed = 0;
  owner.SetRunning(false);
  owner.AddMessageListener(this, kListenerPriority);
  owner.GetHostStage()->BeginKeyWait();
}

void CWaitKeyInstruction::End() {
  m_owner->GetHostStage()->EndKeyWait();
  m_owner->RemoveMessageListener(this);
  m_owner->SetRunning(true);
}

void CWaitKeyInstruction::Update(uint32_t elapsed) {
  m_elapsed += elapsed;
  // A limit of -1 means none. The test is strict: a limit of 100 still waits at 100 elapsed and
  // ends at 101.
  const bool timedOut = m_limit != -1 && static_cast<int64_t>(m_limit) < static_cast<int64_t>(m_elapsed);
  if (m_pressed || timedOut) m_owner->EndWaiter();
}

int CWaitKeyInstruction::OnMessage(HWND, UINT message, WPARAM wParam, LPARAM) {
  if (!m_owner || !IsAcceptedPress(*m_owner, message, wParam, false)) return 0;
  // The press is only noted here and the wait ends at the next Update, so the listener is not
  // removed while the message is still being handed round.
  m_pressed = true;
  return 1;
}

void CActionGroupWait::StepWait() {
  // An owner that is not runnable was halted for an endless rest; it stays so until nothing is
  // busy, and then the condition is asked afresh.
  if (!m_owner->IsRunnable()) {
    if (IsBusy()) return;
    m_owner->SetRunning(true);
    Evaluate();
    return;
  }
  CScriptThread& thread = ThreadOf(*m_owner);
  if (thread.IsWaiting()) {
    // A timed wait runs its course unless an action's end was reported; then it is cut short to
    // ask again.
    if (!m_groupEnded) return;
    thread.ClearWait();
  }
  Evaluate();
}

void CActionGroupWait::OnActionEnded(int group) {
  // This is only a cue to look again: Evaluate may find more to wait for. A wait on group 1 takes
  // the end of any group as its cue.
  if (m_group == 1 || m_group == group) m_groupEnded = true;
}

void CWaitDecorInstruction::Begin(CScriptObject& owner) {
  m_owner = &owner;
  if (m_path.empty()) {
    owner.EndWaiter();
    return;
  }
  m_groupEnded = false;
  Update(0);
}

void CWaitDecorInstruction::Evaluate() {
  // Cleared before asking, so an end reported from here on is kept for the next step.
  m_groupEnded = false;
  const uint32_t rest = RestTimeOf(*m_owner, m_path, m_group);
  if (rest == kEndless) {
    m_owner->SetRunning(false);
  } else if (rest > 0) {
    ThreadOf(*m_owner).AddWait(WaitAmount(rest));
  } else {
    m_owner->EndWaiter();
  }
}

bool CWaitDecorInstruction::IsBusy() { return IsBusyAt(*m_owner, m_path, m_group); }

void CWaitInstruction::SetTime(uint32_t milliseconds) {
  m_hasTime = true;
  m_time = milliseconds;
}

void CWaitInstruction::SetObjectCondition(const std::string& path, int group) {
  m_hasObject = true;
  m_path = path;
  m_group = group;
}

void CWaitInstruction::SetSoundCondition(const std::string& channels, int mode) {
  m_hasSound = true;
  m_channels = channels;
  m_soundMode = mode;
}

void CWaitInstruction::Begin(CScriptObject& owner) {
  m_owner = &owner;
  m_begun = true;
  m_groupEnded = false;
  m_elapsed = 0;
  if (m_hasSound) owner.GetHostStage()->BeginSkippableWait(m_channels);
  Evaluate();
}

void CWaitInstruction::Evaluate() {
  m_groupEnded = false;
  // The time is served first. With a time of 500 and an action that has 800 left, the script waits
  // 500, then the 300 left if the action ran on, so the longest condition decides.
  if (m_hasTime && m_time > m_elapsed) {
    ThreadOf(*m_owner).AddWait(WaitAmount(m_time - m_elapsed));
    return;
  }
  const uint32_t objectRest = m_hasObject ? RestTimeOf(*m_owner, m_path, m_group) : 0;
  CSoundChannelStatus* sound = m_hasSound ? m_owner->GetSoundChannels() : nullptr;
  const uint32_t soundRest = sound ? sound->GetRestTime(m_channels, m_soundMode) : 0;
  if (objectRest == kEndless || soundRest == kEndless) {
    m_owner->SetRunning(false);
  } else if (objectRest > 0 || soundRest > 0) {
    // The longer rest covers both; what is still left after it is found by the next Evaluate.
    ThreadOf(*m_owner).AddWait(WaitAmount(std::max(objectRest, soundRest)));
  } else {
    m_owner->EndWaiter();
  }
}

// The time needs no test here, because Evaluate halts the owner only once the time is used up.
bool CWaitInstruction::IsBusy() {
  if (m_hasObject && IsBusyAt(*m_owner, m_path, m_group)) return true;
  CSoundChannelStatus* sound = m_hasSound ? m_owner->GetSoundChannels() : nullptr;
  return sound && sound->IsBusy(m_channels, m_soundMode);
}

void CWaitInstruction::Update(uint32_t elapsed) {
  // Updates before Begin or after End do nothing.
  if (!m_begun) return;
  m_elapsed += elapsed;
  StepWait();
}

void CWaitInstruction::End() {
  m_owner->SetRunning(true);
  // Tied to the same flag as in Begin, so the host stage's begin and end calls stay paired.
  if (m_hasSound) m_owner->GetHostStage()->EndSkippableWait();
  m_begun = false;
}

void CWaitSoundInstruction::Begin(CScriptObject& owner) {
  m_owner = &owner;
  owner.GetHostStage()->BeginSkippableWait(m_channels);
  Update(0);
}

void CWaitSoundInstruction::Update(uint32_t) {
  CSoundChannelStatus* sound = m_owner->GetSoundChannels();
  // The sound is polled at each update and no time is reckoned; with no sound channels the wait
  // ends at once.
  if (sound && sound->IsBusy(m_channels, m_mode)) {
    m_owner->SetRunning(false);
  } else {
    m_owner->EndWaiter();
  }
}

void CWaitSoundInstruction::End() {
  m_owner->SetRunning(true);
  m_owner->GetHostStage()->EndSkippableWait();
}

}  // namespace kvq
