/*
 * Both ways of running apply one stored operation to the object's scope stack. A function run then
 * continues at the index it was given, because opening or closing a scope never jumps.
 */
#include "script/compiler/scope_instruction.h"

#include "script/compiler/function_run.h"
#include "script/values/scope_stack.h"
#include "script/values/script_object.h"

namespace kvq {

void CScopeInstruction::Execute(CScriptObject& object) { Apply(object.GetScopeStack()); }

int32_t CScopeInstruction::RunInFunction(CFunctionRun& run, int32_t pc) const {
  Apply(run.GetObject().GetScopeStack());
  return pc;
}

void CScopeInstruction::Apply(CScopeStack& scopes) const {
  switch (m_operation) {
    case kPushFrame: scopes.PushFrame(); break;
    case kPopFrame: scopes.PopFrame(); break;
    // Only the two block operations use the level; the compiler passes 0 for frames.
    case kPushScope: scopes.PushScope(m_level); break;
    case kPopScopes: scopes.PopScopes(m_level); break;
    default: break;
  }
}

}  // namespace kvq
