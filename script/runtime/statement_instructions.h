#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/file_path.h"
#include "script/compiler/instruction.h"
#include "script/values/command_expression.h"
#include "script/values/compiled_expression.h"
#include "script/values/variant.h"

namespace kvq {

enum StatementTypeId : uint32_t {
  kTypeDraw = 30004,
  kTypeExpression = 30015,
  kTypeSkippableRegion = 30019,
  kTypeSkippableEnd = 30020,
  kTypeCall = 30024,
  kTypeFarCall = 30025,
  kTypeWaitTimeExpression = 30026,
  kTypeQuit = 30030,
  kTypeFinish = 30031,
  kTypeReadyBegin = 30032,
  kTypeReadyEnd = 30033,
};

// A statement that holds one expression.
class CExpressionStatement : public CStatementInstruction {
 public:
  explicit CExpressionStatement(CCompiledExpression expression) : m_expression(std::move(expression)) {}
  void Serialize(CSerialStream&) override {}
  const CCompiledExpression& GetExpression() const { return m_expression; }

 protected:
  CCompiledExpression m_expression;
};

// call: runs a method of the object's own script with the command's arguments.
class CCallInstruction : public CStatementInstruction {
 public:
  explicit CCallInstruction(CCommandExpression command) : m_command(std::move(command)) {}
  CInstruction* Clone() const override { return new CCallInstruction(*this); }
  uint32_t GetTypeId() const override { return kTypeCall; }
  void Serialize(CSerialStream&) override {}
  void Execute(CScriptObject& object) override;
  const CCommandExpression& GetCommand() const { return m_command; }

 private:
  CCommandExpression m_command;
};

// far_call: the same in another script file.
class CFarCallInstruction : public CStatementInstruction {
 public:
  CFarCallInstruction(CCommandExpression command, CFilePath script)
      : m_command(std::move(command)), m_script(std::move(script)) {}
  CInstruction* Clone() const override { return new CFarCallInstruction(*this); }
  uint32_t GetTypeId() const override { return kTypeFarCall; }
  void Serialize(CSerialStream&) override {}
  void Execute(CScriptObject& object) override;
  const CCommandExpression& GetCommand() const { return m_command; }
  const CFilePath& GetScript() const { return m_script; }

 private:
  CCommandExpression m_command;
  CFilePath m_script;
};

// A return with a value: meaningful only inside a function run, which evaluates it itself.
class CReturnValueInstruction : public CExpressionStatement, public CValueReturn {
 public:
  using CExpressionStatement::CExpressionStatement;
  CInstruction* Clone() const override { return new CReturnValueInstruction(*this); }
  uint32_t GetTypeId() const override { return kTypeReturnValue; }
  void Execute(CScriptObject&) override {}
  const CCompiledExpression& GetReturnExpression() const override { return m_expression; }
};

// A wait whose time is computed when it runs.
class CWaitTimeExpressionInstruction : public CExpressionStatement {
 public:
  using CExpressionStatement::CExpressionStatement;
  CInstruction* Clone() const override { return new CWaitTimeExpressionInstruction(*this); }
  uint32_t GetTypeId() const override { return kTypeWaitTimeExpression; }
  void Execute(CScriptObject& object) override;
};

// Evaluates its expression for the effect and drops the value.
class CExpressionInstruction : public CExpressionStatement, public CFunctionStep {
 public:
  using CExpressionStatement::CExpressionStatement;
  CInstruction* Clone() const override { return new CExpressionInstruction(*this); }
  uint32_t GetTypeId() const override { return kTypeExpression; }
  void Execute(CScriptObject& object) override;
  int32_t RunInFunction(CFunctionRun& run, int32_t pc) const override;
  Form GetForm() const override { return {Form::kEffect, &m_expression, 0, true}; }
};

// Jumps by its offset when the condition is false.
class CConditionalJump : public CExpressionStatement, public CFunctionStep {
 public:
  CConditionalJump(CCompiledExpression expression, int32_t offset)
      : CExpressionStatement(std::move(expression)), m_offset(offset) {}
  CInstruction* Clone() const override { return new CConditionalJump(*this); }
  uint32_t GetTypeId() const override { return kTypeConditionalJump; }
  void Execute(CScriptObject& object) override;
  int32_t RunInFunction(CFunctionRun& run, int32_t pc) const override;
  Form GetForm() const override { return {Form::kCondition, &m_expression, m_offset, true}; }
  int32_t GetOffset() const { return m_offset; }

 private:
  // The condition's value; a value that is no bool is fatal with the caption that fits the run.
  static bool Test(const CVariant& value, bool inFunction);

  int32_t m_offset;
};

// Opens a ready section of the stage for the time the expression gives.
class CReadyBeginInstruction : public CExpressionStatement {
 public:
  using CExpressionStatement::CExpressionStatement;
  CInstruction* Clone() const override { return new CReadyBeginInstruction(*this); }
  uint32_t GetTypeId() const override { return kTypeReadyBegin; }
  void Execute(CScriptObject& object) override;
};

// Jumps by the offset of the first case equal to the value, else by the default offset.
class CSwitchInstruction : public CStatementInstruction, public CFunctionStep {
 public:
  explicit CSwitchInstruction(CCompiledExpression expression) : m_expression(std::move(expression)) {}
  CInstruction* Clone() const override { return new CSwitchInstruction(*this); }
  uint32_t GetTypeId() const override { return kTypeSwitch; }
  void Serialize(CSerialStream&) override {}
  void Execute(CScriptObject& object) override;
  int32_t RunInFunction(CFunctionRun& run, int32_t pc) const override;

  void AddCase(const CVariant& value, int32_t offset) { m_cases.emplace_back(value, offset); }
  void SetDefault(int32_t offset) { m_defaultOffset = offset; }
  const std::vector<std::pair<CVariant, int32_t>>& GetCases() const { return m_cases; }
  int32_t GetDefault() const { return m_defaultOffset; }

 private:
  int32_t ChooseOffset(const CVariant& value) const;

  CCompiledExpression m_expression;
  std::vector<std::pair<CVariant, int32_t>> m_cases;
  int32_t m_defaultOffset = -1;
};

// Statements without fields.
template <uint32_t TypeId>
class CPlainStatement : public CStatementInstruction {
 public:
  uint32_t GetTypeId() const override { return TypeId; }
  void Serialize(CSerialStream&) override {}
};

// A frame break: the statements after it run in the next frame.
class CDrawInstruction : public CPlainStatement<kTypeDraw> {
 public:
  CInstruction* Clone() const override { return new CDrawInstruction(*this); }
  void Execute(CScriptObject& object) override;
};

// Ends the main loop.
class CQuitInstruction : public CPlainStatement<kTypeQuit> {
 public:
  CInstruction* Clone() const override { return new CQuitInstruction(*this); }
  void Execute(CScriptObject& object) override;
};

// Stops the whole thread of the object.
class CFinishInstruction : public CPlainStatement<kTypeFinish> {
 public:
  CInstruction* Clone() const override { return new CFinishInstruction(*this); }
  void Execute(CScriptObject& object) override;
};

class CReadyEndInstruction : public CPlainStatement<kTypeReadyEnd> {
 public:
  CInstruction* Clone() const override { return new CReadyEndInstruction(*this); }
  void Execute(CScriptObject& object) override;
};

// The end of a skippable region; stages act on it before it would run.
class CSkippableEndMarker : public CPlainStatement<kTypeSkippableEnd> {
 public:
  CInstruction* Clone() const override { return new CSkippableEndMarker(*this); }
  void Execute(CScriptObject&) override {}
};

}  // namespace kvq
