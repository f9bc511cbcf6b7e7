#include "script/runtime/struct_call.h"

#include "script/compiler/member_table.h"
#include "script/compiler/script_method.h"
#include "script/values/scope_stack.h"
#include "script/values/variable_table.h"

namespace kvq {

void CStructCall::Run(CVariant& result, CScriptObject& object, const CMemberTable& structTable,
                      const CScriptMethod& function, CVariableTable& members, const CFunctionCall& call) {
  Call(result, object, &structTable, &members, function, call.arguments);
}

void CStructCall::RunOutside(CVariant& result, CScriptObject& object, const CScriptMethod& function,
                             const std::vector<CVariant>& arguments) {
  Call(result, object, nullptr, nullptr, function, arguments);
}

void CStructCall::Call(CVariant& result, CScriptObject& object, const CMemberTable* table, CVariableTable* members,
                       const CScriptMethod& function, const std::vector<CVariant>& arguments) {
  struct Restore {
    CStructCall& call;
    const CMemberTable* table;
    CVariableTable* members;
    ~Restore() {
      call.m_table = table;
      call.m_members = members;
    }
  } restore{*this, m_table, m_members};
  m_table = table;
  m_members = members;
  function.CallFunction(result, object, arguments);
}

bool CStructCall::CallResolved(CVariant& result, CScriptObject& object, const CMemberTable* running,
                               const CResolvedFunction& function, const std::vector<CVariant>& arguments) {
  if (IsActive() && function.table == m_table) {
    function.function->CallFunction(result, object, arguments);
    return true;
  }
  if (!running || function.table != running) return false;
  if (IsActive()) {
    RunOutside(result, object, *function.function, arguments);
  } else {
    function.function->CallFunction(result, object, arguments);
  }
  return true;
}

CVariable* CStructCall::FindMember(const std::string& name) const { return m_members ? m_members->Find(name) : nullptr; }

const CScriptMethod* CStructCall::FindFunction(const std::string& name) const {
  return m_table ? m_table->FindFunction(name) : nullptr;
}

CVariable* CStructCall::Reach(CScopeStack& locals, CVariableTable* classMembers, const CVariableSlot& slot) const {
  if (!m_members) return ReachLocalOrMember(locals, classMembers, slot);
  if (slot.place != CVariableSlot::kMember) return ReachLocalOrMember(locals, nullptr, slot);
  if (slot.depth == 0) return m_members->At(slot);
  return slot.depth == 1 && classMembers ? classMembers->At(slot) : nullptr;
}

}  // namespace kvq
