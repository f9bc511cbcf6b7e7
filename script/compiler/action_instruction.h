#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "scene/action.h"
#include "script/compiler/instruction.h"

// A node action as an instruction of a method body: the object commands that
// move, turn, scale, fade, tint, shake, show and hide nodes compile to one,
// and running its code entry gives every node its path names a copy of the
// action. It answers the action's own kind and type id.
namespace kvq {

class CNodeBase;
class CScriptMethod;

class CActionInstruction : public CInstruction {
 public:
  explicit CActionInstruction(std::unique_ptr<CAction> action) : m_action(std::move(action)) {}
  CActionInstruction(const CActionInstruction& other) : CInstruction(other), m_action(other.m_action->Clone()) {}

  CInstruction* Clone() const override { return new CActionInstruction(*this); }
  int32_t GetKind() const override { return m_action->GetKind(); }
  uint32_t GetTypeId() const override { return static_cast<uint32_t>(m_action->GetTypeId()); }
  void Serialize(CSerialStream& /*stream*/) override {}

  const CAction& GetAction() const { return *m_action; }

 private:
  std::unique_ptr<CAction> m_action;
};

// Gives the nodes that target names below root a copy of the instruction's
// action; false when the instruction carries no action.
bool AttachActionInstruction(CNodeBase& root, const std::string& target, const CInstruction& instruction);

// Appends to a body an instruction carrying the action for the nodes target names (none for an
// empty target: the object runs it itself).
void AppendActionInstruction(CScriptMethod& method, const std::string& target, std::unique_ptr<CAction> action);

}  // namespace kvq
