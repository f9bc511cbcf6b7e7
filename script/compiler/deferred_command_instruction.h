#pragma once

#include "script/compiler/instruction.h"
#include "script/compiler/script_compiler.h"
#include "script/values/command_expression.h"

namespace kvq {

class CScriptMethod;

// An object command with an argument that is not constant: its arguments are evaluated and the
// command compiled again each time it is reached, with the values of that moment.
class CDeferredCommandInstruction : public CStatementInstruction {
 public:
  CDeferredCommandInstruction(CCommandExpression command, CCompileLocation location)
      : m_command(std::move(command)), m_location(std::move(location)) {}

  CInstruction* Clone() const override { return new CDeferredCommandInstruction(*this); }
  uint32_t GetTypeId() const override { return kTypeDeferredCommand; }
  void Serialize(CSerialStream&) override {}
  // Compiles the command and runs what it compiled to on the object at once.
  void Execute(CScriptObject& object) override;
  // Appends to the method the code the command compiles to with the object's values.
  void Compile(CScriptObject& object, CScriptMethod& method) const;

  const CCommandExpression& GetCommand() const { return m_command; }

 private:
  CCommandExpression m_command;
  CCompileLocation m_location;
};

}  // namespace kvq
