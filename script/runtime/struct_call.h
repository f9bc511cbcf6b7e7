#pragma once

#include <string>
#include <vector>

#include "script/compiler/script_class.h"
#include "script/values/function_call.h"
#include "script/values/resolved_function.h"
#include "script/values/variant.h"
#include "script/values/variable_slot.h"

namespace kvq {

class CScopeStack;
class CScriptMethod;
class CScriptObject;
class CVariable;
class CVariableTable;

// The struct function a stage is running: while it runs, the struct value's members are the
// innermost member table (compiled code reaches them at depth 0 and the running class's members at
// depth 1) and the struct's functions come before the class's.
class CStructCall {
 public:
  // Runs the function on the object with the members visible; a call from inside it nests, and
  // the outer call is back when the inner one returns or throws.
  void Run(CVariant& result, CScriptObject& object, const CStructDefinition& structTable, const CScriptMethod& function,
           CVariableTable& members, const CFunctionCall& call);
  // Runs another function of the running struct with its members still visible.
  void RunSibling(CVariant& result, CScriptObject& object, const CScriptMethod& function,
                  const std::vector<CVariant>& arguments);
  // Runs a function of the class: the struct's members and functions are out of sight until it
  // returns.
  void RunOutside(CVariant& result, CScriptObject& object, const CScriptMethod& function,
                  const std::vector<CVariant>& arguments);

  // A call settled when compiled, from code running on the object whose running class is
  // running: a function of the running struct (or of a base it took it over from) keeps the
  // struct's members in sight, one of the running class runs outside them. False, and nothing
  // called, for any other table.
  bool CallResolved(CVariant& result, CScriptObject& object, const CMemberTable* running,
                    const CResolvedFunction& function, const std::vector<CVariant>& arguments);

  bool IsActive() const { return m_members != nullptr; }
  // A member of the running struct value, or null.
  CVariable* FindMember(const std::string& name) const;
  // A function of the running struct, or null.
  const CScriptMethod* FindFunction(const std::string& name) const;
  // A settled place: locals, then the struct value's members and the class's one level out when
  // a struct function runs, else the class's members.
  CVariable* Reach(CScopeStack& locals, CVariableTable* classMembers, const CVariableSlot& slot) const;

 private:
  void Call(CVariant& result, CScriptObject& object, const CStructDefinition* table, CVariableTable* members,
            const CScriptMethod& function, const std::vector<CVariant>& arguments);

  const CStructDefinition* m_table = nullptr;
  CVariableTable* m_members = nullptr;
  // For a function the struct took over from a base: where the base's members sit here.
  const CStructDefinition::InheritedPlaces* m_places = nullptr;
};

}  // namespace kvq
