#pragma once

#include <cstdint>
#include <string>

#include "script/compiler/instruction.h"
#include "script/values/compiled_expression.h"
#include "script/values/script_type.h"
#include "script/values/variable_table.h"

namespace kvq {

class CScopeStack;

// A local variable declaration: declares the variable in its slot of the running call's frame
// (the slot the compiler gave it) with the value of its initial expression, or without one the
// fresh variable's value (the type's default, or a struct of its members' initial values).
class CDeclareLocalInstruction : public CStatementInstruction, public CFunctionStep {
 public:
  CDeclareLocalInstruction(std::string name, int32_t slot, CVariable fresh, CCompiledExpression initial)
      : m_name(std::move(name)), m_slot(slot), m_fresh(std::move(fresh)), m_initial(std::move(initial)) {}
  CDeclareLocalInstruction(std::string name, int32_t slot, const CScriptType& type, CCompiledExpression initial)
      : CDeclareLocalInstruction(std::move(name), slot, CVariable(type), std::move(initial)) {}

  CInstruction* Clone() const override { return new CDeclareLocalInstruction(*this); }
  uint32_t GetTypeId() const override { return kTypeDeclareLocal; }
  void Serialize(CSerialStream&) override {}
  void Execute(CScriptObject& object) override;
  int32_t RunInFunction(CFunctionRun& run, int32_t pc) const override;

  const std::string& GetName() const { return m_name; }
  int32_t GetSlot() const { return m_slot; }
  const CScriptType& GetType() const { return m_fresh.GetType(); }
  const CCompiledExpression& GetInitial() const { return m_initial; }

 private:
  // The variable's value, if any, comes from the evaluator.
  template <typename Evaluator>
  void Declare(CScopeStack& scopes, Evaluator evaluate) const;

  std::string m_name;
  int32_t m_slot;
  CVariable m_fresh;
  CCompiledExpression m_initial;
};

}  // namespace kvq
