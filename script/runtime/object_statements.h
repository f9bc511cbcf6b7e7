#pragma once

#include <cstdint>
#include <string>

#include "script/compiler/instruction.h"
#include "script/values/command_value.h"

// Statements that the object running a script performs itself: sending a command value to
// nodes by path (Request) and handing debug text to its stage (Trace).
namespace kvq {

enum ObjectStatementTypeId : uint32_t {
  kTypeRequest = 30012,
  kTypeTrace = 30034,
};

// Every node the path names from the object's root node (the root itself for an empty path)
// receives a copy of the command.
class CRequestInstruction : public CStatementInstruction {
 public:
  CRequestInstruction(std::string path, const CCommandValue& command) : m_path(std::move(path)), m_command(command) {}
  CInstruction* Clone() const override { return new CRequestInstruction(*this); }
  uint32_t GetTypeId() const override { return kTypeRequest; }
  void Serialize(CSerialStream&) override {}
  void Execute(CScriptObject& object) override;

 private:
  std::string m_path;
  CCommandValue m_command;
};

// The object's trace hook gets the text, as the Trace built-in hands it.
class CTraceInstruction : public CStatementInstruction {
 public:
  explicit CTraceInstruction(std::string text) : m_text(std::move(text)) {}
  CInstruction* Clone() const override { return new CTraceInstruction(*this); }
  uint32_t GetTypeId() const override { return kTypeTrace; }
  void Serialize(CSerialStream&) override {}
  void Execute(CScriptObject& object) override;

 private:
  std::string m_text;
};

}  // namespace kvq
