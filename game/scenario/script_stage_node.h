#pragma once

#include <memory>

#include "script/runtime/sub_stage_node.h"

namespace kvq {

class CScriptObject;

// The sub-stage in which a scenario script runs (the play screen's "Game" and "Menu"): its
// files are compiled by the scenario loader the first time one of their pages runs, and the
// scenario's own instructions (kind 26) are executed by the stage itself.
class CScriptStageNode : public CSubStageNode {
 public:
  // owner: the screen whose events the stage's scripts send (not owned).
  CScriptStageNode(double x, double y, int z, const CFilePath& scriptPath, const CCommandValue& page,
                   CScriptObject* owner);
  CScriptStageNode(const CScriptStageNode& other) = default;
  ~CScriptStageNode() override;

  std::unique_ptr<CNodeBase> Clone() const override { return std::make_unique<CScriptStageNode>(*this); }
  // Runs a page of a scenario file on the stage's thread, after whatever runs now.
  void RunScript(const CFilePath& scriptPath, const CCommandValue& command);
  void Execute(const std::string& target, CInstruction& instruction) override;
  using CSubStageNode::Execute;

  CScriptObject* GetOwnerScreen() const { return m_owner; }

 protected:
  // The scenario file is compiled into the stage's registry before its first page runs.
  const CScriptMethod& FindMethod(const CFilePath& scriptPath, const std::string& name) override;

 private:
  CScriptObject* m_owner;
};

}  // namespace kvq
