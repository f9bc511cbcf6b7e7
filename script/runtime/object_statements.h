#pragma once

#include <cstdint>
#include <string>

#include "script/compiler/instruction.h"
#include "script/values/command_value.h"

// Statements of the object commands that talk to the script object running them: System hands
// a command to the screen, Trace hands it debug text.
namespace kvq {

enum ObjectStatementTypeId : uint32_t {
  kTypeSystem = 30013,
  kTypeTrace = 30016,
};

// Hands its command to the object, which passes it on to its stage; the game's screens act on
// the commands they know by name and ignore the others.
class CSystemInstruction : public CStatementInstruction {
 public:
  explicit CSystemInstruction(const CCommandValue& command) : m_command(command) {}
  CInstruction* Clone() const override { return new CSystemInstruction(*this); }
  uint32_t GetTypeId() const override { return kTypeSystem; }
  void Serialize(CSerialStream&) override {}
  void Execute(CScriptObject& object) override;
  const CCommandValue& GetCommand() const { return m_command; }

 private:
  CCommandValue m_command;
};

// Hands its text to the object's debug output, as the Trace built-in does.
class CTraceInstruction : public CStatementInstruction {
 public:
  explicit CTraceInstruction(const std::string& text) : m_text(text) {}
  CInstruction* Clone() const override { return new CTraceInstruction(*this); }
  uint32_t GetTypeId() const override { return kTypeTrace; }
  void Serialize(CSerialStream&) override {}
  void Execute(CScriptObject& object) override;
  const std::string& GetText() const { return m_text; }

 private:
  std::string m_text;
};

}  // namespace kvq
