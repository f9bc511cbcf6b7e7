#pragma once

#include <cstdint>
#include <memory>

#include "scene/action.h"
#include "script/compiler/instruction.h"

namespace kvq {

// A node action as a compiled instruction: its kind and type are the action's, and a script
// object that executes it, or hands it to the nodes a path selects, gives each node a copy.
class CNodeActionInstruction : public CInstruction {
 public:
  explicit CNodeActionInstruction(std::unique_ptr<CAction> action) : m_action(std::move(action)) {}
  CNodeActionInstruction(const CNodeActionInstruction& other) : CInstruction(other), m_action(other.m_action->Clone()) {}

  CInstruction* Clone() const override { return new CNodeActionInstruction(*this); }
  int32_t GetKind() const override { return m_action->GetKind(); }
  uint32_t GetTypeId() const override { return static_cast<uint32_t>(m_action->GetTypeId()); }
  void Serialize(CSerialStream&) override {}

  const CAction& GetAction() const { return *m_action; }

 private:
  std::unique_ptr<CAction> m_action;
};

// The action an instruction carries (a compiled motion or a node action), or null.
const CAction* CarriedAction(const CInstruction& instruction);

// Hands an instruction to one node selected by a path: a node that runs scripts executes it
// itself (a blocking one becomes its waiter); any other node takes the action an action
// instruction carries, and ignores the rest.
void DeliverToNode(CNodeBase& node, CInstruction& instruction);

}  // namespace kvq
