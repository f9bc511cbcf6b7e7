#pragma once

#include <memory>
#include <string>

#include "script/compiler/instruction.h"

namespace kvq {

class IErrorPlace;

// One entry of a compiled body: the object path the instruction is aimed at ("" for the running
// object itself) and the instruction, which the entry owns.
class CCodeEntry {
 public:
  CCodeEntry(std::string target, std::unique_ptr<CInstruction> instruction)
      : m_target(std::move(target)), m_instruction(std::move(instruction)) {
    FindRoles();
  }
  // Copies the target and clones the instruction.
  CCodeEntry(const CCodeEntry& other)
      : m_target(other.m_target), m_instruction(other.m_instruction->Clone()), m_place(other.m_place) {
    FindRoles();
  }
  CCodeEntry& operator=(const CCodeEntry&) = delete;
  virtual ~CCodeEntry() = default;

  const std::string& GetTarget() const { return m_target; }
  CInstruction& GetInstruction() const { return *m_instruction; }
  // What a function run asks of the instruction, found once here rather than at every step:
  // its type, the step it runs, and the value it returns; null when it has no such role.
  uint32_t GetTypeId() const { return m_typeId; }
  const CFunctionStep* GetFunctionStep() const { return m_step; }
  const CValueReturn* GetValueReturn() const { return m_valueReturn; }
  // The script statement the entry was compiled from, which a box shown while the entry runs
  // names; null when the compiler keeps none.
  const std::shared_ptr<const IErrorPlace>& GetSourcePlace() const { return m_place; }
  void SetSourcePlace(std::shared_ptr<const IErrorPlace> place) { m_place = std::move(place); }

 private:
  void FindRoles() {
    m_typeId = m_instruction->GetTypeId();
    m_step = dynamic_cast<const CFunctionStep*>(m_instruction.get());
    m_valueReturn = dynamic_cast<const CValueReturn*>(m_instruction.get());
  }

  std::string m_target;
  std::unique_ptr<CInstruction> m_instruction;
  std::shared_ptr<const IErrorPlace> m_place;
  uint32_t m_typeId = 0;
  const CFunctionStep* m_step = nullptr;
  const CValueReturn* m_valueReturn = nullptr;
};

}  // namespace kvq
