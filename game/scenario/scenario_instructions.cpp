/*
 * Carries out the instructions that exist only for the scenario language. The page instructions
 * act on the thread itself; the skip, the expression and the sound wait receive the script object
 * and reach the thread or the sound channels through it. RunScenarioInstruction is the way in for
 * the kind that the stage runs itself, while the skip goes through its own Execute. Expressions
 * stay as text and are evaluated again on every run.
 */
#include "game/scenario/scenario_instructions.h"

#include <algorithm>
#include <climits>

#include "foundation/serial_stream.h"
#include "game/scenario/scenario_file_codes.h"
#include "game/state/game_condition_evaluator.h"
#include "script/runtime/script_thread.h"
#include "script/values/script_errors.h"
#include "script/values/script_object.h"
#include "sound/channel_instruction.h"
#include "sound/sound_channel.h"
#include "sound/sound_channels.h"

namespace kvq {

// The kind test is what makes the cast valid: a class that answers kKindScenario must derive from
// CScenarioInstruction.
bool RunScenarioInstruction(CScriptObject& object, CInstruction& instruction) {
  if (instruction.GetKind() != kKindScenario) return false;
  static_cast<CScenarioInstruction&>(instruction).Run(object);
  return true;
}

void CShiftPageInstruction::Execute(CScriptThread& thread) { thread.GotoMethod(m_page); }

void CCallPageInstruction::Execute(CScriptThread& thread) { thread.CallInSameScript(m_page); }

void CPlayCDInstruction::Serialize(CSerialStream& stream) { stream.TransferBytes(&m_track, sizeof(m_track)); }

void CScenarioOperateInstruction::Serialize(CSerialStream&) {
  static constexpr int kLineTransfer = 13;
  RaiseScriptInternalError(kScenarioInstructionFile, kLineTransfer);
}

// The empty init or step of a for does nothing.
int32_t CScenarioOperateInstruction::Run(CScriptObject&) {
  if (m_expression.empty()) return 0;
  return CGameConditionEvaluator().Evaluate(m_expression);
}

// The empty condition of a for holds.
void CScenarioConditionalSkip::Execute(CScriptObject& object) {
  if (m_condition.empty() || CGameConditionEvaluator().Evaluate(m_condition) != 0) return;
  // The cast keeps the low 16 bits, so a count of -1 is passed on as 65535.
  if (CScriptThread* thread = object.GetScriptThread()) thread->JumpRelative(static_cast<uint16_t>(m_count));
}

void CWaitPlayInstruction::Serialize(CSerialStream& stream) { stream.TransferString(m_channel); }

int32_t CWaitPlayInstruction::Run(CScriptObject& object) {
  CSoundChannels* channels = FindSoundChannels(object);
  CScriptThread* thread = object.GetScriptThread();
  if (!channels || !thread) return 0;
  CSoundChannel* channel = channels->FindChannel(m_channel);
  if (!channel || !channel->GetSound().IsLoaded()) return 0;
  // A length of 3000000000 ms is cut to 2147483647 below, where a bare cast would make it
  // negative.
  const uint32_t length = channel->GetSound().GetLengthMs();
  // The thread's wait counter is a signed 32-bit count.
  if (length >= 1) thread->AddWait(static_cast<int32_t>(std::min<uint32_t>(length, INT32_MAX)));
  return 0;
}

}  // namespace kvq
