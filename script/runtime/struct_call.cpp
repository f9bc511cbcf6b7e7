/*
 * Switches which struct's members and functions are in sight while a script function runs, and
 * answers lookups from that view. Calls that change the view go through one private routine, which
 * sets the table, the members and the base places together and puts the earlier ones back
 * afterwards. Lookups by name or slot read the same three pointers, so their answer depends on the
 * innermost call in progress. The pointers are borrowed: table and members must outlive the call.
 */
#include "script/runtime/struct_call.h"

#include "script/compiler/member_table.h"
#include "script/compiler/script_method.h"
#include "script/values/scope_stack.h"
#include "script/values/variable_table.h"

namespace kvq {

void CStructCall::Run(CVariant& result, CScriptObject& object, const CStructDefinition& structTable,
                      const CScriptMethod& function, CVariableTable& members, const CFunctionCall& call) {
  Call(result, object, &structTable, &members, function, call.arguments);
}

void CStructCall::RunSibling(CVariant& result, CScriptObject& object, const CScriptMethod& function,
                             const std::vector<CVariant>& arguments) {
  Call(result, object, m_table, m_members, function, arguments);
}

void CStructCall::RunOutside(CVariant& result, CScriptObject& object, const CScriptMethod& function,
                             const std::vector<CVariant>& arguments) {
  Call(result, object, nullptr, nullptr, function, arguments);
}

void CStructCall::Call(CVariant& result, CScriptObject& object, const CStructDefinition* table, CVariableTable* members,
                       const CScriptMethod& function, const std::vector<CVariant>& arguments) {
  // The old view is saved before the fields change, and the destructor puts it back on a normal
  // return and on a throw alike, so nested calls unwind in order.
  struct Restore {
    CStructCall& call;
    const CStructDefinition* table;
    CVariableTable* members;
    const CStructDefinition::InheritedPlaces* places;
    ~Restore() {
      call.m_table = table;
      call.m_members = members;
      call.m_places = places;
    }
  } restore{*this, m_table, m_members, m_places};
  m_table = table;
  m_members = members;
  // The places depend on the function as well as the struct, so they are looked up again for a
  // sibling call.
  m_places = table ? table->FindInheritedPlaces(function.GetMemberHome()) : nullptr;
  function.CallFunction(result, object, arguments);
}

bool CStructCall::CallResolved(CVariant& result, CScriptObject& object, const CMemberTable* running,
                               const CResolvedFunction& function, const std::vector<CVariant>& arguments) {
  // A function of the running struct, or of a base it took the function over from (the same
  // code, run over the places the struct keeps for that base).
  if (IsActive() && (function.table == m_table || m_table->FindInheritedPlaces(function.table))) {
    RunSibling(result, object, *function.function, arguments);
    return true;
  }
  if (!running || function.table != running) return false;
  // With no struct active there is no view to hide, so the function is called directly.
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
  if (slot.depth == 0) {
    if (!m_places) return m_members->At(slot);
    // Code taken over from a base names the base's places.
    if (slot.index < 0 || static_cast<size_t>(slot.index) >= m_places->positions.size() ||
        slot.count != static_cast<int32_t>(m_places->positions.size())) {
      return nullptr;
    }
    // With positions {2, 5} and a count of 7, slot 1 of 2 becomes slot 5 of 7; index 2, or a slot
    // count of 3, was refused above.
    return m_members->At(CVariableSlot::Member(m_places->positions[static_cast<size_t>(slot.index)], 0, m_places->count));
  }
  return slot.depth == 1 && classMembers ? classMembers->At(slot) : nullptr;
}

}  // namespace kvq
