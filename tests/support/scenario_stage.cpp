/*
 * Compiles scenario files held in memory into the stage's registry and runs untargeted scenario
 * instructions on the stage itself.
 */
#include "tests/support/scenario_stage.h"

#include "game/scenario/scenario_instructions.h"
#include "tests/support/scenario_compile.h"

namespace kvq::test {

void CScenarioStageDouble::LoadScenario(const std::map<std::string, std::string>& files) {
  for (const auto& [name, text] : files) AddClass(name, CompileScenario(files, name));
}

void CScenarioStageDouble::ExecuteOnNodes(const std::string& target, CInstruction& instruction) {
  // A scenario instruction that names a target still goes to the base driver, which records it in
  // handedOn; one run here leaves no entry there.
  if (target.empty() && instruction.GetKind() == kKindScenario) {
    static_cast<CScenarioInstruction&>(instruction).Run(*this);
    return;
  }
  CScriptStageDriver::ExecuteOnNodes(target, instruction);
}

}  // namespace kvq::test
