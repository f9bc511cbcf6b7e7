/*
 * Runs the script statements that call methods, wait, evaluate, branch, draw and end. Execute
 * works on an object and moves its script thread for a jump, while RunInFunction works inside a
 * function run and returns the position to go on from. Both forms of a branch share one decision,
 * Test or ChooseOffset. Missing values and wrong kinds are raised as script errors with the
 * statement's own code.
 */
#include "script/runtime/statement_instructions.h"

#include "foundation/application.h"
#include "script/compiler/function_run.h"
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
constexpr int kLineStatementWrongKind = 2;
constexpr int kLineNoThread = 3;

// The dereference relies on the raise not returning.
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
  // The thread is fetched before the expression is evaluated, so without one the expression has no
  // effects.
  CScriptThread& thread = ThreadOf(object, kWaitCode);
  const CVariant value = object.Evaluate(m_expression);
  if (value.GetKind() == kKindNone) RaiseScriptInternalError(kWaitCode, kLineNoValue);
  if (value.GetKind() != kKindInt) RaiseScriptInternalError(kWaitCode, kLineStatementWrongKind);
  thread.AddWait(value.GetInt());
}

void CExpressionInstruction::Execute(CScriptObject& object) {
  // The value is dropped, but an expression that yields none is still an error.
  if (object.Evaluate(m_expression).GetKind() == kKindNone) RaiseScriptInternalError(kExpressionCode, kLineNoValue);
}

int32_t CExpressionInstruction::RunInFunction(CFunctionRun& run, int32_t pc) const {
  if (!run.EvaluateForEffect(m_expression)) RaiseScriptInternalError(kExpressionCode, kLineNoValue);
  return pc;
}

// The bool is read only after both checks, which rely on the raise not returning. The flag picks a
// syntax error inside a function run and an internal error on a thread.
bool CConditionalJump::Test(const CVariant& value, bool inFunction) {
  const auto fail = [inFunction](int line) {
    if (inFunction) RaiseScriptSyntaxError(kConditionCode, line);
    RaiseScriptInternalError(kConditionCode, line);
  };
  if (value.GetKind() == kKindNone) fail(kLineNoValue);
  if (value.GetKind() != kKindBool) fail(kLineStatementWrongKind);
  return value.GetBool();
}

void CConditionalJump::Execute(CScriptObject& object) {
  // A true condition falls through into the body; only a false one jumps.
  if (Test(object.Evaluate(m_expression), false)) return;
  ThreadOf(object, kConditionCode).JumpRelative(m_offset);
}

int32_t CConditionalJump::RunInFunction(CFunctionRun& run, int32_t pc) const {
  // A condition of int comparisons is answered without a value object.
  const CExprNode* root = m_expression.GetRoot();
  // The short way needs a direct run and a root known to give a bool, since it skips the kind
  // check in Test. Otherwise the value is evaluated and tested in full.
  const bool holds = run.IsDirect() && root && root->GivesBool() ? root->EvaluateBool(run.GetNames())
                                                                 : Test(run.Evaluate(m_expression), true);
  // With pc 12 and offset 5, a false condition goes on at 17 and a true one at 12.
  return holds ? pc : pc + m_offset;
}

void CReadyBeginInstruction::Execute(CScriptObject& object) {
  const CVariant value = object.Evaluate(m_expression);
  // A missing value is reported as a wrong kind here, as there is no separate check for it.
  if (value.GetKind() != kKindInt) RaiseScriptInternalError(kReadyCode, kLineStatementWrongKind);
  object.BeginReady(value.GetInt());
}

int32_t CSwitchInstruction::ChooseOffset(const CVariant& value) const {
  if (value.GetKind() == kKindNone) RaiseScriptInternalError(kSwitchCode, kLineNoValue);
  for (const auto& [caseValue, offset] : m_cases) {
    // Cases are compared in the order they were added, so of two equal ones the first wins. The
    // default is taken only after all have failed.
    if (caseValue.Equals(value)) return offset;
  }
  return m_defaultOffset;
}

void CSwitchInstruction::Execute(CScriptObject& object) {
  CScriptThread& thread = ThreadOf(object, kSwitchCode);
  thread.JumpRelative(ChooseOffset(object.Evaluate(m_expression)));
}

int32_t CSwitchInstruction::RunInFunction(CFunctionRun& run, int32_t pc) const {
  // The jump is made through the returned position, so the thread is not used, but an object
  // without one is still an error, as in Execute.
  ThreadOf(run.GetObject(), kSwitchCode);
  return pc + ChooseOffset(run.Evaluate(m_expression));
}

void CDrawInstruction::Execute(CScriptObject& object) { object.RequestDraw(); }

void CQuitInstruction::Execute(CScriptObject& object) {
  object.RequestDraw();
  // Without a current application only the draw request remains.
  if (CApplication* application = GetCurrentApplication()) application->Quit();
}

void CFinishInstruction::Execute(CScriptObject& object) {
  object.RequestDraw();
  object.StopThread();
}

void CReadyEndInstruction::Execute(CScriptObject& object) { object.EndReady(); }

}  // namespace kvq
