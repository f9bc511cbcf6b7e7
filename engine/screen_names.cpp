// How the names of a screen's scripts are found: the locals of the running call, the members
// and functions of the class whose code runs (or of the struct whose function runs), and last
// the game's shared variables.
#include "engine/screen.h"

#include "engine/screen_stack.h"
#include "engine/shared_data.h"
#include "foundation/exception.h"
#include "script/compiler/member_table.h"
#include "script/compiler/script_class.h"
#include "script/compiler/script_method.h"
#include "script/values/name_scope.h"
#include "script/values/script_errors.h"

namespace kvq {

namespace {

// Reported with kScreenFileCode to tell which lookup failed. FindVariable, ResolveVariable and
// GetSlotVariable share 1189, so that number alone does not tell them apart.
constexpr int kLineEvaluate = 1345;
constexpr int kLineVariableClass = 1189;
constexpr int kLineStructClass = 1215;
constexpr int kLineHasFunctionClass = 1240;
constexpr int kLineCallTypeClass = 1266;
constexpr int kLineCallClass = 1303;
constexpr int kLineMissingStruct = 1325;
constexpr int kLineMissingStructFunction = 1329;

}  // namespace

CVariant CScreen::Evaluate(const CCompiledExpression& expression) {
  return CNameScope(this, this).EvaluateFor(*this, expression);
}

void CScreen::RefuseMissingValue() { RaiseScriptInternalError(kScreenFileCode, kLineEvaluate); }

// The line is the one to report when no class is found. Callers still test the result for null.
CScriptClass* CScreen::CurrentClass(int missingLine) { return RunningClass(m_registry, kScreenFileCode, missingLine); }

const CMemberTable* CScreen::GetMemberTable() { return RunningMembers(m_registry); }

// The first hit wins, so order decides which variable a name means: a local "hp" hides a struct
// member "hp", which hides the class's own, which hides the shared one.
CVariable* CScreen::FindVariable(const std::string& name) {
  if (CVariable* local = m_scopes.FindVariable(name)) return local;
  if (CVariable* member = m_structCall.FindMember(name)) return member;
  if (CScriptClass* current = CurrentClass(kLineVariableClass)) {
    if (CVariable* member = current->GetMembers().GetDeclarations().Find(name)) return member;
  }
  return FindOuterVariable(name);
}

// Null before Start has given the screen an owner, and also when the stack was given no shared
// data.
CVariable* CScreen::FindOuterVariable(const std::string& name) {
  CSharedData* shared = GetOwner() != nullptr ? GetOwner()->GetSharedData() : nullptr;
  return shared != nullptr ? shared->GetCurrent().Find(name) : nullptr;
}

CVariable* CScreen::ResolveVariable(const std::string& name, CVariableSlot& slot) {
  // Inside a struct function the places are the struct's; a name is then reached directly.
  if (m_structCall.IsActive()) return CObjectScope::ResolveVariable(name, slot);
  CScriptClass* current = CurrentClass(kLineVariableClass);
  // A null table stands for no running class; locals can still be tried then.
  CVariableTable* members = current ? &current->GetMembers().GetDeclarations() : nullptr;
  if (CVariable* own = ResolveLocalOrMember(m_scopes, members, name, slot)) return own;
  return CObjectScope::ResolveVariable(name, slot);
}

// Works from the same local scopes and class declarations that ResolveVariable searches, so the
// two must go on using the same tables for a slot to lead back to its variable.
CVariable* CScreen::GetSlotVariable(const CVariableSlot& slot) {
  CScriptClass* current = CurrentClass(kLineVariableClass);
  return m_structCall.Reach(m_scopes, current ? &current->GetMembers().GetDeclarations() : nullptr, slot);
}

const CStructDeclaration* CScreen::FindStruct(const std::string& className) {
  CScriptClass* current = CurrentClass(kLineStructClass);
  return current ? current->FindStruct(className) : nullptr;
}

// Looks in the running struct first and then in the class. The missing line matters only once the
// struct has no such function, because the class is not asked for before that.
const CScriptMethod* CScreen::FindOwnFunction(const std::string& name, int missingLine) {
  if (const CScriptMethod* function = m_structCall.FindFunction(name)) return function;
  CScriptClass* current = CurrentClass(missingLine);
  return current ? current->GetMembers().FindFunction(name) : nullptr;
}

// The system functions answer last, after the script's own functions.
bool CScreen::HasFunction(const std::string& name) {
  return FindOwnFunction(name, kLineHasFunctionClass) != nullptr || HasSystemFunction(name);
}

// A script function hides a system function of the same name here, just as in CallFunction, so the
// type worked out matches the function that will run.
CScriptType CScreen::GetCallType(const std::string& name, const std::vector<CScriptType>& argumentTypes) {
  CScriptType result;
  if (const CScriptMethod* function = FindOwnFunction(name, kLineCallTypeClass)) {
    function->CheckArguments(result, argumentTypes);
    return result;
  }
  return GetSystemFunctionType(name, argumentTypes);
}

// A function of the script's own sets the flag whatever its body does; the system functions give
// their own answer.
bool CScreen::GetSideEffect(const std::string& name, bool& flag) {
  if (!FindOwnFunction(name, kLineHasFunctionClass)) return GetSystemFunctionFlag(name, flag);
  flag = true;
  return true;
}

// Searches in the same order as FindOwnFunction but keeps the two hits apart, since a function of
// the running struct goes through RunSibling and one of the class through RunOutside. A name that
// neither the script nor the system knows throws.
void CScreen::CallFunction(CVariant& result, const CFunctionCall& call) {
  if (const CScriptMethod* sibling = m_structCall.FindFunction(call.name)) {
    m_structCall.RunSibling(result, *this, *sibling, call.arguments);
    return;
  }
  CScriptClass* current = CurrentClass(kLineCallClass);
  const CScriptMethod* function = current ? current->GetMembers().FindFunction(call.name) : nullptr;
  if (function) {
    m_structCall.RunOutside(result, *this, *function, call.arguments);
  } else if (HasSystemFunction(call.name)) {
    CallSystemFunction(result, call.name, call.arguments);
  } else {
    throw CException_Operate();
  }
}

// Goes by the function resolved earlier, so only the arguments of the call are used and its name
// is not looked up again.
bool CScreen::CallResolved(CVariant& result, const CResolvedFunction& function, const CFunctionCall& call) {
  return m_structCall.CallResolved(result, *this, GetMemberTable(), function, call.arguments);
}

// The struct is looked up in the class whose code is running, and the function works on the member
// table handed in. Having no class ends in the same error as an unknown struct name, 1325; a known
// struct without the function gives 1329. The lines after each check rely on the raise not
// returning.
void CScreen::CallStructFunction(CVariant& result, CVariableTable& members, const std::string& structName,
                                 const CFunctionCall& call) {
  const CScriptClass* current = CurrentClass(kLineStructClass);
  const CStructDefinition* definition = current ? current->FindStruct(structName) : nullptr;
  if (!definition) RaiseScriptInternalError(kScreenFileCode, kLineMissingStruct);
  const CScriptMethod* function = definition->FindFunction(call.name);
  if (!function) RaiseScriptInternalError(kScreenFileCode, kLineMissingStructFunction);
  m_structCall.Run(result, *this, *definition, *function, members, call);
}

}  // namespace kvq
