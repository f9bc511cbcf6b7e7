#pragma once

#include <memory>
#include <string>

#include "script/compiler/instruction.h"

namespace kvq {

// One entry of a compiled body: the object path the instruction is aimed at ("" for the running
// object itself) and the instruction, which the entry owns.
class CCodeEntry {
 public:
  CCodeEntry(std::string target, std::unique_ptr<CInstruction> instruction)
      : m_target(std::move(target)), m_instruction(std::move(instruction)) {}
  // Copies the target and clones the instruction.
  CCodeEntry(const CCodeEntry& other) : m_target(other.m_target), m_instruction(other.m_instruction->Clone()) {}
  CCodeEntry& operator=(const CCodeEntry&) = delete;
  virtual ~CCodeEntry() = default;

  const std::string& GetTarget() const { return m_target; }
  CInstruction& GetInstruction() const { return *m_instruction; }

 private:
  std::string m_target;
  std::unique_ptr<CInstruction> m_instruction;
};

}  // namespace kvq
