#pragma once

#include <cstdint>

#include "script/compiler/instruction.h"

namespace kvq {

class CScopeStack;

// Opens and closes the call frames and block scopes of the running object's local variables:
// every body begins with a push-frame and ends with a pop-frame, and a block that declares
// variables is enclosed by a push-scope and a pop-scopes of its nesting level.
class CScopeInstruction : public CStatementInstruction, public CFunctionStep {
 public:
  enum Operation : int32_t { kPushFrame = 1, kPopFrame = 2, kPushScope = 3, kPopScopes = 4 };

  CScopeInstruction(int32_t operation, int32_t level) : m_operation(operation), m_level(level) {}

  CInstruction* Clone() const override { return new CScopeInstruction(*this); }
  uint32_t GetTypeId() const override { return kTypeScope; }
  void Serialize(CSerialStream&) override {}
  // Any other operation does nothing.
  void Execute(CScriptObject& object) override;
  int32_t RunInFunction(CFunctionRun& run, int32_t pc) const override;

  int32_t GetOperation() const { return m_operation; }
  int32_t GetLevel() const { return m_level; }

 private:
  void Apply(CScopeStack& scopes) const;

  int32_t m_operation;
  int32_t m_level;
};

}  // namespace kvq
