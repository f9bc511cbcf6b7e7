/*
 * Frames hand-made instruction lists as methods, gathers methods into one script class and starts
 * a stage on it.
 */
#include "tests/support/hand_built_main.h"

#include "script/compiler/scope_instruction.h"
#include "script/compiler/script_class.h"

namespace kvq::test {

// The instructions are moved out of the list into the method. An empty body still gets its push
// and pop.
std::unique_ptr<CScriptMethod> FramedMethod(InstructionList body) {
  auto method = std::make_unique<CScriptMethod>();
  method->AppendInstruction(std::make_unique<CScopeInstruction>(CScopeInstruction::kPushFrame, 0));
  for (auto& instruction : body) method->AppendInstruction(std::move(instruction));
  method->AppendInstruction(std::make_unique<CScopeInstruction>(CScopeInstruction::kPopFrame, 0));
  return method;
}

void StartHandBuiltMain(CScriptStageDriver& stage, NamedMethods methods) {
  auto scriptClass = std::make_unique<CScriptClass>();
  for (auto& [name, method] : methods) scriptClass->GetMembers().AddMethod(name, std::move(method));
  // The class has to be registered before Start, which runs its Main.
  stage.AddClass("main.txt", std::move(scriptClass));
  stage.Start();
}

}  // namespace kvq::test
