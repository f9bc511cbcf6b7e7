#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "script/values/function_call.h"
#include "script/values/script_type.h"
#include "script/values/variant.h"

namespace kvq {

// Tests the argument types of a call against expected kinds: each argument must be exactly its
// kind (no element types), any (200) accepts every type, and the counts must agree.
// A refusal throws CException_Operate with an empty message.
void CheckScriptArguments(const std::vector<CScriptType>& argumentTypes, std::initializer_list<int32_t> expectedKinds);
void CheckScriptArguments(const std::vector<CScriptType>& argumentTypes, const std::vector<int32_t>& expectedKinds);
// Tests the argument types of a method call against expected types: each argument must equal its
// type (kind and element types), any (200) accepts every type, and the counts must agree.
void CheckMethodArguments(const std::vector<CScriptType>& argumentTypes, const std::vector<CScriptType>& expectedTypes);

// A named callable of expressions. Caller is what the function runs on: the name scope for global
// functions, the command or container value for methods, the node for node functions.
template <typename Caller>
class CBuiltinFunction {
 public:
  virtual ~CBuiltinFunction() = default;
  // Tests the argument types of a call and gives its result type. The object type is the type of
  // the value whose method is called, or null.
  virtual CScriptType GetResultType(const std::vector<CScriptType>& argumentTypes,
                                    const CScriptType* objectType) const = 0;
  virtual bool HasSideEffect() const = 0;
  // The arguments are already of the types that GetResultType accepted.
  virtual void Invoke(CVariant& result, Caller& caller, const std::vector<CVariant>& arguments) const = 0;
};

// A built-in whose call runs a stored body; subclasses give its type rule.
template <typename Caller>
class CBodyBuiltin : public CBuiltinFunction<Caller> {
 public:
  using Body = std::function<void(CVariant& result, Caller& caller, const std::vector<CVariant>& arguments)>;

  CBodyBuiltin(bool sideEffect, Body body) : m_sideEffect(sideEffect), m_body(std::move(body)) {}

  bool HasSideEffect() const override { return m_sideEffect; }
  void Invoke(CVariant& result, Caller& caller, const std::vector<CVariant>& arguments) const override {
    m_body(result, caller, arguments);
  }

 private:
  bool m_sideEffect;
  Body m_body;
};

// A built-in with a fixed list of simple parameter kinds and a fixed result kind.
template <typename Caller>
class CKindBuiltin : public CBodyBuiltin<Caller> {
 public:
  using Body = typename CBodyBuiltin<Caller>::Body;

  CKindBuiltin(std::vector<int32_t> parameterKinds, int32_t resultKind, bool sideEffect, Body body)
      : CBodyBuiltin<Caller>(sideEffect, std::move(body)),
        m_parameterKinds(std::move(parameterKinds)),
        m_resultKind(resultKind) {}

  CScriptType GetResultType(const std::vector<CScriptType>& argumentTypes, const CScriptType*) const override {
    CheckScriptArguments(argumentTypes, m_parameterKinds);
    return CScriptType(m_resultKind);
  }

 private:
  std::vector<int32_t> m_parameterKinds;
  int32_t m_resultKind;
};

// Name-to-function table, ordered by the names' bytes; names are case-sensitive. Owns its functions.
template <typename Caller>
class CBuiltinTable {
 public:
  void Add(const std::string& name, std::unique_ptr<CBuiltinFunction<Caller>> function) {
    m_functions[name] = std::move(function);
  }
  void Add(const std::string& name, std::vector<int32_t> parameterKinds, int32_t resultKind, bool sideEffect,
           typename CKindBuiltin<Caller>::Body body) {
    Add(name, std::make_unique<CKindBuiltin<Caller>>(std::move(parameterKinds), resultKind, sideEffect, std::move(body)));
  }

  int GetCount() const { return static_cast<int>(m_functions.size()); }

  const CBuiltinFunction<Caller>* Find(const std::string& name) const {
    const auto it = m_functions.find(name);
    return it == m_functions.end() ? nullptr : it->second.get();
  }

  // The empty type (kind 0) for a name the table does not hold.
  CScriptType GetSignature(const std::string& name, const std::vector<CScriptType>& argumentTypes,
                           const CScriptType* objectType) const {
    const CBuiltinFunction<Caller>* function = Find(name);
    return function ? function->GetResultType(argumentTypes, objectType) : CScriptType();
  }

  // A name the table does not hold leaves the result an empty value.
  void Call(CVariant& result, Caller& caller, const CFunctionCall& call) const {
    result.Clear();
    if (const CBuiltinFunction<Caller>* function = Find(call.name)) function->Invoke(result, caller, call.arguments);
  }

 private:
  std::map<std::string, std::unique_ptr<CBuiltinFunction<Caller>>> m_functions;
};

}  // namespace kvq
