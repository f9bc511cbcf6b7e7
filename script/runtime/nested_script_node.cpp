/*
 * Lets a node run a script of its own while it stands inside an enclosing stage. Function lookups
 * go outward, from the script's own functions to the built-ins to the enclosing stage, and the
 * three queries and the call must keep that order, or a name could be checked against one function
 * and run as another. Instructions part by target and kind: some go to the host stage, others to
 * the runner. The enclosing stage is asked for afresh at each use.
 */
#include "script/runtime/nested_script_node.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/exception.h"
#include "script/compiler/script_method.h"
#include "script/runtime/decor_builtins.h"
#include "script/runtime/node_action_instruction.h"
#include "script/runtime/stage_links.h"
#include "script/values/name_scope.h"

namespace kvq {

namespace {

// Instruction kinds that the host stage runs.
constexpr int32_t kKindHostStage = 21;
constexpr int32_t kKindHostStageOther = 22;

}  // namespace

// -- Script object ------------------------------------------------------------------

CVariant CNestedScriptNode::Evaluate(const CCompiledExpression& expression) {
  return CNameScope(this, this).EvaluateFor(*this, expression);
}

bool CNestedScriptNode::LendNames(CObjectScope*& variables, CFunctionResolver*& functions) {
  variables = this;
  functions = this;
  return true;
}

bool CNestedScriptNode::IsFrameClockFixed() {
  // The runner's answer is an argument, so it is worked out even when the enclosing stage's answer
  // is used instead.
  return AskEnclosing(&CScriptObject::IsFrameClockFixed, CScriptRunner::IsFrameClockFixed());
}

void CNestedScriptNode::Execute(const std::string& target, CInstruction& instruction) {
  const int32_t kind = instruction.GetKind();
  // Only an empty target sends these two kinds to the host stage. Without a host the instruction
  // is dropped, not run on this node; with a target it goes to the runner like other kinds.
  if (target.empty() && (kind == kKindHostStage || kind == kKindHostStageOther)) {
    if (CScriptObject* host = GetHostStage()) host->Execute(instruction);
    return;
  }
  CScriptRunner::Execute(target, instruction);
}

void CNestedScriptNode::OnActionFinished(int group) {
  CScriptRunner::OnActionFinished(group);
  TellEnclosing(&CScriptObject::OnActionFinished, group);
}

// -- Object scope and functions ---------------------------------------------------------

CVariable* CNestedScriptNode::FindOuterVariable(const std::string& name) {
  CObjectScope* scope = ScopeOfStage(Enclosing());
  return scope ? scope->FindOuterVariable(name) : nullptr;
}

int32_t CNestedScriptNode::GetScriptVersion() {
  CObjectScope* scope = ScopeOfStage(Enclosing());
  return scope ? scope->GetScriptVersion() : CNode::GetScriptVersion();
}

bool CNestedScriptNode::HasFunction(const std::string& name) {
  if (FindOwnFunction(name, FunctionQuery::kPresence) || GetBuiltins().Find(name)) return true;
  CFunctionResolver* enclosing = ResolverOfStage(Enclosing());
  return enclosing && enclosing->HasFunction(name);
}

CScriptType CNestedScriptNode::GetCallType(const std::string& name, const std::vector<CScriptType>& argumentTypes) {
  // An own function hides a built-in of the same name, so its signature alone decides the type
  // here.
  if (const CScriptMethod* function = FindOwnFunction(name, FunctionQuery::kCallType)) {
    CScriptType result;
    function->CheckArguments(result, argumentTypes);
    return result;
  }
  if (GetBuiltins().Find(name)) return GetBuiltins().GetSignature(name, argumentTypes, nullptr);
  CFunctionResolver* enclosing = ResolverOfStage(Enclosing());
  return enclosing ? enclosing->GetCallType(name, argumentTypes) : CScriptType();
}

bool CNestedScriptNode::GetSideEffect(const std::string& name, bool& flag) {
  if (FindOwnFunction(name, FunctionQuery::kPresence)) {
    // A script function counts as having a side effect whatever its body does. With no match and
    // no enclosing stage the flag stays unwritten, so the result has to be checked before the flag
    // is read.
    flag = true;
    return true;
  }
  if (const auto* builtin = GetBuiltins().Find(name)) {
    flag = builtin->HasSideEffect();
    return true;
  }
  CFunctionResolver* enclosing = ResolverOfStage(Enclosing());
  return enclosing && enclosing->GetSideEffect(name, flag);
}

void CNestedScriptNode::CallBuiltinOrEnclosing(CVariant& result, const CFunctionCall& call) {
  if (GetBuiltins().Find(call.name)) {
    GetBuiltins().Call(result, *this, call);
    return;
  }
  CFunctionResolver* enclosing = ResolverOfStage(Enclosing());
  // The queries above answer a missing stage with a default, but a call has no result to give and
  // throws.
  if (!enclosing) throw CException_Operate();
  enclosing->CallFunction(result, call);
}

// -- Running ------------------------------------------------------------------------------

uint32_t CNestedScriptNode::TempoTime(uint32_t elapsed) const {
  // The fraction is cut off and not carried over: 17 at a tempo of 0.5 gives 8. A negative tempo
  // gives 0, and large products stop at the maximum, because converting a double outside the range
  // of the integer type is undefined.
  const double scaled = std::trunc(static_cast<double>(elapsed) * GetTempo());
  if (scaled <= 0.0) return 0;
  if (scaled >= static_cast<double>(std::numeric_limits<uint32_t>::max())) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(scaled);
}

void CNestedScriptNode::ResetForRun() {
  // A waiter of the old run would otherwise hand its rest time or its wake-up to the new one.
  EndWaiter();
  GetThread().Reset();
  m_scopes.Clear();
}

void CNestedScriptNode::AdvanceNodes(uint32_t elapsed) {
  UpdateChildren(elapsed);
  // Children advance before the node's own actions. The limit keeps a very long time from turning
  // negative as an int: 3000000000 becomes 2147483647.
  UpdateActions(static_cast<int>(std::min<uint32_t>(elapsed, std::numeric_limits<int>::max())));
}

void CNestedScriptNode::ExecuteOnNodes(const std::string& target, CInstruction& instruction) {
  if (target.empty()) {
    // Without a path, an instruction that carries no action has no effect here.
    if (const CAction* action = CarriedAction(instruction)) AttachAction(*action);
    return;
  }
  VisitByPath(target, [&instruction](CNodeBase& node) {
    DeliverToNode(node, instruction);
    return false;
  });
}

}  // namespace kvq
