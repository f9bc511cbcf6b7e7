/*
 * Evaluates the command's arguments on the object, compiles the resulting command into a method
 * and, when executed, runs that method's entries on the same object in order.
 */
#include "script/compiler/deferred_command_instruction.h"

#include "script/compiler/code_entry.h"
#include "script/compiler/script_method.h"
#include "script/values/command_value.h"
#include "script/values/script_object.h"

namespace kvq {

void CDeferredCommandInstruction::Compile(CScriptObject& object, CScriptMethod& method) const {
  CCommandValue value;
  m_command.Evaluate(value, object);
  // Either cast gives null for an object without that interface; without variables the version
  // passed on is 0.
  auto* variables = dynamic_cast<CObjectScope*>(&object);
  auto* functions = dynamic_cast<CFunctionResolver*>(&object);
  CScriptCompiler compiler(variables, functions, variables ? variables->GetScriptVersion() : 0);
  compiler.CompileCommandAt(value, m_location, method);
}

void CDeferredCommandInstruction::Execute(CScriptObject& object) {
  // A new method for each execution, so entries from an earlier pass are not run again.
  CScriptMethod code;
  Compile(object, code);
  for (int32_t i = 0; i < code.GetCodeSize(); ++i) {
    const CCodeEntry* entry = code.GetCodeEntry(i);
    object.Execute(entry->GetTarget(), entry->GetInstruction());
  }
}

}  // namespace kvq
