#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "script/compiler/code_entry.h"
#include "script/values/int_code.h"
#include "script/values/script_type.h"
#include "script/values/variable_table.h"

namespace kvq {

class CCommandValue;
class IErrorPlace;
class CMemberTable;
class CScriptObject;

// A declared parameter: its name and its default (declared type and default value).
struct CMethodParameter {
  std::string name;
  CVariable defaultValue;
};

// A method, motion or function of a compiled class: its parameters and its body, a vector of
// code entries run from index 0 (an index is a program counter, 16 bits in a call frame).
class CScriptMethod {
 public:
  // The most entries a body may hold: a program counter has 16 bits.
  static constexpr size_t kMaxCodeSize = 65535;

  CScriptMethod() = default;
  // Copies the parameters, the result type and every entry (instructions cloned).
  CScriptMethod(const CScriptMethod& other);
  CScriptMethod& operator=(const CScriptMethod&) = delete;
  virtual ~CScriptMethod() = default;

  void AddParameter(const std::string& name, const CVariable& defaultValue);
  const std::vector<CMethodParameter>& GetParameters() const { return m_parameters; }
  // Void (300) until a function declares another.
  void SetResultType(const CScriptType& type) { m_resultType = type; }
  const CScriptType& GetResultType() const { return m_resultType; }
  // The struct whose members the body's code names by their places (a struct function's own,
  // kept by copies that a derived struct takes over); null for other bodies.
  void SetMemberHome(const CMemberTable* home) { m_memberHome = home; }
  const CMemberTable* GetMemberHome() const { return m_memberHome; }

  void AppendInstruction(std::unique_ptr<CInstruction> instruction);
  void AppendTargetInstruction(const std::string& target, std::unique_ptr<CInstruction> instruction);
  void AppendCodeEntry(std::unique_ptr<CCodeEntry> entry);
  int32_t GetCodeSize() const { return static_cast<int32_t>(m_code.size()); }
  // Null at or past the end; a negative index is an internal error.
  const CCodeEntry* GetCodeEntry(int32_t index) const;
  // Replaces the entry at index by one with target "" holding the instruction.
  void SetCodeEntry(int32_t index, std::unique_ptr<CInstruction> instruction);
  void RemoveLastCode();
  // Gives the entries from index first on that have no source place this one.
  void SetSourcePlace(int32_t first, const std::shared_ptr<const IErrorPlace>& place);
  // Appends this method's entries to the other's and leaves this one without code.
  void MoveCodeTo(CScriptMethod& other);
  // A method whose code holds clones of this one's entries (no parameters, result void).
  std::unique_ptr<CScriptMethod> CloneCode() const;
  void Clear();

  // Before a method body starts on a thread: a prepared call frame with every parameter at its
  // default, then the command's named parameters copied in.
  void BindArguments(CScriptObject& object, const CCommandValue& arguments) const;
  // The compile-time test of a call of this function; a mismatch throws CException_Operate.
  void CheckArguments(CScriptType& result, const std::vector<CScriptType>& argumentTypes) const;
  // Runs the function to completion for an expression.
  void CallFunction(CVariant& result, CScriptObject& object, const std::vector<CVariant>& arguments) const;

 private:
  // The call once its arguments have passed their test.
  void RunCall(CVariant& result, CScriptObject& object, const std::vector<CVariant>& arguments) const;
  void RunBody(CVariant& result, CScriptObject& object) const;
  // The int code of the body's entries that have one, made at the first run after the code last
  // changed.
  const CIntCode& GetIntCode() const;
  void CodeChanged() { m_intCodeMade = false; }

  std::vector<CMethodParameter> m_parameters;
  std::vector<std::unique_ptr<CCodeEntry>> m_code;
  CScriptType m_resultType{kKindVoid};
  const CMemberTable* m_memberHome = nullptr;
  mutable CIntCode m_intCode;
  mutable bool m_intCodeMade = false;
};

}  // namespace kvq
