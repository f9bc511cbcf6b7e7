/*
 * Runs scenario pages on a sub-stage. Looking up a page registers its file's class first, and each
 * instruction is offered to the scenario handler before the base stage gets it.
 */
#include "game/scenario/script_stage_node.h"

#include "game/scenario/scenario_instructions.h"
#include "game/scenario/script_loader.h"

namespace kvq {

CScriptStageNode::CScriptStageNode(double x, double y, int z, const CFilePath& scriptPath, const CCommandValue& page,
                                   CScriptObject* owner)
    : CSubStageNode(x, y, z, scriptPath, page), m_owner(owner) {}

CScriptStageNode::~CScriptStageNode() = default;

void CScriptStageNode::RunScript(const CFilePath& scriptPath, const CCommandValue& command) {
  RunCommandAt(scriptPath, command);
  SetRunning(true);
}

const CScriptMethod& CScriptStageNode::FindMethod(const CFilePath& scriptPath, const std::string& name) {
  // Has to come before the base lookup, which needs the file's class in the registry to find the
  // page.
  RegisterScenarioClass(*GetClassRegistry(), scriptPath);
  return CSubStageNode::FindMethod(scriptPath, name);
}

void CScriptStageNode::Execute(const std::string& target, CInstruction& instruction) {
  if (!RunScenarioInstruction(*this, instruction)) CSubStageNode::Execute(target, instruction);
}

}  // namespace kvq
