#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "script/compiler/instruction.h"
#include "script/values/command_value.h"

namespace kvq {

// Request, performed by the object that runs the script: every node the path names from the
// object's root node (the root itself for an empty path) receives a copy of the command.
class CRequestInstruction : public CStatementInstruction {
 public:
  static constexpr uint32_t kTypeId = 30012;

  CRequestInstruction(std::string path, const CCommandValue& command) : m_path(std::move(path)), m_command(command) {}
  CInstruction* Clone() const override { return new CRequestInstruction(*this); }
  uint32_t GetTypeId() const override { return kTypeId; }
  void Serialize(CSerialStream&) override {}
  void Execute(CScriptObject& object) override;

 private:
  std::string m_path;
  CCommandValue m_command;
};

}  // namespace kvq
