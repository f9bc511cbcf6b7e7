#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "script/compiler/declare_local_instruction.h"
#include "script/compiler/function_run.h"
#include "script/compiler/instruction.h"
#include "script/compiler/scope_instruction.h"
#include "script/compiler/script_method.h"
#include "script/values/compiled_expression.h"
#include "script/values/script_object.h"
#include "tests/support/table_scope.h"

// Stand-ins for the statements a function body is made of (an expression statement, a return
// with a value, jumps), so that function runs can be tested and measured by hand-built bodies.
namespace kvq::test {

// Evaluates its expression on the object and drops the value.
class CEvaluateDouble : public CStatementInstruction {
 public:
  explicit CEvaluateDouble(CCompiledExpression expression) : m_expression(std::move(expression)) {}
  CInstruction* Clone() const override { return new CEvaluateDouble(*this); }
  uint32_t GetTypeId() const override { return 30040; }
  void Serialize(CSerialStream&) override {}
  void Execute(CScriptObject& object) override { object.Evaluate(m_expression); }

 private:
  CCompiledExpression m_expression;
};

class CReturnValueDouble : public CStatementInstruction, public CValueReturn {
 public:
  explicit CReturnValueDouble(CCompiledExpression expression) : m_expression(std::move(expression)) {}
  CInstruction* Clone() const override { return new CReturnValueDouble(*this); }
  uint32_t GetTypeId() const override { return kTypeReturnValue; }
  void Serialize(CSerialStream&) override {}
  void Execute(CScriptObject&) override {}
  const CCompiledExpression& GetReturnExpression() const override { return m_expression; }

 private:
  CCompiledExpression m_expression;
};

// Continues at an offset counted from the entry after it; with a condition, only when the
// condition is false.
class CJumpDouble : public CStatementInstruction, public CFunctionStep {
 public:
  explicit CJumpDouble(int32_t offset, CCompiledExpression condition = {})
      : m_offset(offset), m_condition(std::move(condition)) {}
  CInstruction* Clone() const override { return new CJumpDouble(*this); }
  uint32_t GetTypeId() const override { return m_condition.GetRoot() ? kTypeConditionalJump : kTypeJump; }
  void Serialize(CSerialStream&) override {}
  void Execute(CScriptObject&) override {}
  int32_t RunInFunction(CFunctionRun& run, int32_t pc) const override {
    if (m_condition.GetRoot() && run.Evaluate(m_condition).GetBool()) return pc;
    return pc + m_offset;
  }

 private:
  int32_t m_offset;
  CCompiledExpression m_condition;
};

// int sum(int $a, int $b) { int $s = 0; int $i = 0; while ($i < count) { $s = $s + $a + $b * 2;
// $i = $i + 1; } return $s; }, its expressions compiled in the object as the compiler compiles
// them: $a, $b, $s and $i are the locals of slots 0 to 3.
inline std::unique_ptr<CScriptMethod> BuildSumFunction(CTableScope& object, int count) {
  const CScriptType intType(kKindInt);
  const auto expression = [&object, &intType](const std::string& text) {
    return object.CompileWithLocals(text, {{"a", intType}, {"b", intType}, {"s", intType}, {"i", intType}});
  };
  auto method = std::make_unique<CScriptMethod>();
  method->SetResultType(intType);
  method->AddParameter("a", CVariable(intType));
  method->AddParameter("b", CVariable(intType));
  method->AppendInstruction(std::make_unique<CScopeInstruction>(CScopeInstruction::kPushFrame, 0));
  method->AppendInstruction(std::make_unique<CDeclareLocalInstruction>("s", 2, intType, expression("0")));
  method->AppendInstruction(std::make_unique<CDeclareLocalInstruction>("i", 3, intType, expression("0")));
  method->AppendInstruction(std::make_unique<CJumpDouble>(3, expression("$i < " + std::to_string(count))));
  method->AppendInstruction(std::make_unique<CEvaluateDouble>(expression("$s = $s + $a + $b * 2")));
  method->AppendInstruction(std::make_unique<CEvaluateDouble>(expression("$i = $i + 1")));
  method->AppendInstruction(std::make_unique<CJumpDouble>(-4));
  method->AppendInstruction(std::make_unique<CReturnValueDouble>(expression("$s")));
  method->AppendInstruction(std::make_unique<CScopeInstruction>(CScopeInstruction::kPopFrame, 0));
  return method;
}

}  // namespace kvq::test
