#pragma once

#include <cstdint>
#include <string>

#include "script/compiler/instruction.h"
#include "script/values/compiled_expression.h"
#include "script/values/script_type.h"

namespace kvq {

class CScopeStack;

// A local variable declaration: declares the variable in its slot of the running call's frame
// (the slot the compiler gave it) with the value of its initial expression, or the type's
// default without one.
class CDeclareLocalInstruction : public CStatementInstruction, public CFunctionStep {
 public:
  CDeclareLocalInstruction(std::string name, int32_t slot, CScriptType type, CCompiledExpression initial)
      : m_name(std::move(name)), m_slot(slot), m_type(std::move(type)), m_initial(std::move(initial)) {}

  CInstruction* Clone() const override { return new CDeclareLocalInstruction(*this); }
  uint32_t GetTypeId() const override { return kTypeDeclareLocal; }
  void Serialize(CSerialStream&) override {}
  void Execute(CScriptObject& object) override;
  int32_t RunInFunction(CFunctionRun& run, int32_t pc) const override;

  const std::string& GetName() const { return m_name; }
  int32_t GetSlot() const { return m_slot; }
  const CScriptType& GetType() const { return m_type; }
  const CCompiledExpression& GetInitial() const { return m_initial; }

 private:
  // The variable's value, if any, comes from the evaluator.
  template <typename Evaluator>
  void Declare(CScopeStack& scopes, Evaluator evaluate) const;

  std::string m_name;
  int32_t m_slot;
  CScriptType m_type;
  CCompiledExpression m_initial;
};

}  // namespace kvq
