#include "script/runtime/statement_instructions.h"

#include "foundation/application.h"
#include "script/runtime/script_thread.h"
#include "script/values/command_value.h"
#include "script/values/script_errors.h"
#include "script/values/script_object.h"

namespace kvq {

namespace {

// Source-file codes of the statements' reports.
constexpr int kReadyCode = 20261;
constexpr int kConditionCode = 20279;
constexpr int kExpressionCode = 20289;
constexpr int kSwitchCode = 20317;
constexpr int kWaitCode = 20339;
// Fixed report lines.
constexpr int kLineNoValue = 1;
constexpr int kLineWrongKind = 2;
constexpr int kLineNoThread = 3;

CScriptThread& ThreadOf(CScriptObject& object, int fileCode) {
  CScriptThread* thread = object.GetScriptThread();
  if (!thread) RaiseScriptInternalError(fileCode, kLineNoThread);
  return *thread;
}

}  // namespace

void CCallInstruction::Execute(CScriptObject& object) {
  CCommandValue command;
  m_command.Evaluate(command, object);
  object.RunCommand(command);
}

void CFarCallInstruction::Execute(CScriptObject& object) {
  CCommandValue command;
  m_command.Evaluate(command, object);
  object.RunCommandAt(m_script, command);
}

void CWaitTimeExpressionInstruction::Execute(CScriptObject& object) {
  CScriptThread& thread = ThreadOf(object, kWaitCode);
  const CVariant value = object.Evaluate(m_expression);
  if (value.GetKind() == kKindNone) RaiseScriptInternalError(kWaitCode, kLineNoValue);
  if (value.GetKind() != kKindInt) RaiseScriptInternalError(kWaitCode, kLineWrongKind);
  thread.AddWait(value.GetInt());
}

void CExpressionInstruction::Execute(CScriptObject& object) {
  if (object.Evaluate(m_expression).GetKind() == kKindNone) RaiseScriptInternalError(kExpressionCode, kLineNoValue);
}

bool CConditionalJump::Test(CScriptObject& object, bool inFunction) const {
  const auto fail = [inFunction](int line) {
    if (inFunction) RaiseScriptSyntaxError(kConditionCode, line);
    RaiseScriptInternalError(kConditionCode, line);
  };
  const CVariant value = object.Evaluate(m_expression);
  if (value.GetKind() == kKindNone) fail(kLineNoValue);
  if (value.GetKind() != kKindBool) fail(kLineWrongKind);
  return value.GetBool();
}

void CConditionalJump::Execute(CScriptObject& object) {
  if (Test(object, false)) return;
  ThreadOf(object, kConditionCode).JumpRelative(m_offset);
}

void CConditionalJump::AdvanceInFunction(CScriptObject& object, int32_t& pc) const {
  if (!Test(object, true)) pc += m_offset;
}

int32_t CConditionalJump::NextProgramCounter(CScriptObject& object, int32_t pc) const {
  AdvanceInFunction(object, pc);
  return pc;
}

void CReadyBeginInstruction::Execute(CScriptObject& object) {
  const CVariant value = object.Evaluate(m_expression);
  if (value.GetKind() != kKindInt) RaiseScriptInternalError(kReadyCode, kLineWrongKind);
  object.BeginReady(value.GetInt());
}

int32_t CSwitchInstruction::ChooseOffset(CScriptObject& object) const {
  const CVariant value = object.Evaluate(m_expression);
  if (value.GetKind() == kKindNone) RaiseScriptInternalError(kSwitchCode, kLineNoValue);
  for (const auto& [caseValue, offset] : m_cases) {
    if (caseValue.Equals(value)) return offset;
  }
  return m_defaultOffset;
}

void CSwitchInstruction::Execute(CScriptObject& object) {
  CScriptThread& thread = ThreadOf(object, kSwitchCode);
  thread.JumpRelative(ChooseOffset(object));
}

void CSwitchInstruction::AdvanceInFunction(CScriptObject& object, int32_t& pc) const {
  ThreadOf(object, kSwitchCode);
  pc += ChooseOffset(object);
}

int32_t CSwitchInstruction::NextProgramCounter(CScriptObject& object, int32_t pc) const {
  AdvanceInFunction(object, pc);
  return pc;
}

void CDrawInstruction::Execute(CScriptObject& object) { object.RequestDraw(); }

void CQuitInstruction::Execute(CScriptObject& object) {
  object.RequestDraw();
  if (CApplication* application = GetCurrentApplication()) application->Quit();
}

void CFinishInstruction::Execute(CScriptObject& object) {
  object.RequestDraw();
  object.StopThread();
}

void CReadyEndInstruction::Execute(CScriptObject& object) { object.EndReady(); }

}  // namespace kvq
