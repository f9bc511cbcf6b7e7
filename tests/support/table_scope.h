#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "script/values/script_object.h"
#include "script/compiler/instruction.h"
#include "script/compiler/member_table.h"
#include "script/compiler/script_method.h"
#include "script/values/builtin_table.h"
#include "script/values/name_scope.h"
#include "script/values/scope_stack.h"
#include "script/values/variable_table.h"

namespace kvq::test {

// A script object whose names are plain tables: variables, struct declarations and functions
// written in C++ or compiled script functions. Tests and benchmarks compile and evaluate
// expressions in it. Statements run on it; other instructions are only recorded.
class CTableScope : public CObjectScope, public CFunctionResolver, public CScriptObject {
 public:
  using Body = std::function<void(CVariant& result, const std::vector<CVariant>& arguments)>;
  using StructBody = std::function<void(CVariant& result, CVariableTable& members, const CFunctionCall& call)>;

  struct Function {
    std::vector<int32_t> parameterKinds;
    int32_t resultKind;
    bool sideEffect;
    Body body;
  };

  // Declares a variable of the value's own type, or of a type given apart (any, containers).
  void Declare(const std::string& name, const CVariant& value) { Declare(name, value.GetType(), value); }
  void Declare(const std::string& name, const CScriptType& type, const CVariant& value) {
    variables.SetVariable(name, CVariable(type, value));
  }
  CVariant& ValueOf(const std::string& name) { return variables.Find(name)->GetValue(); }

  CCompiledExpression Compile(const std::string& text) {
    CNameScope scope(this, this);
    CCompiledExpression compiled = scope.CompileExpressionText(text, false);
    diagnosticText = scope.GetDiagnosticText();
    return compiled;
  }
  // Compiles as a function body does: in a frame whose slots hold the given locals in order.
  CCompiledExpression CompileWithLocals(const std::string& text,
                                        const std::vector<std::pair<std::string, CScriptType>>& locals) {
    scopes.PushFrame();
    for (const auto& [name, type] : locals) scopes.DeclareVariable(name, CVariable(type));
    CCompiledExpression compiled = Compile(text);
    scopes.PopFrame();
    return compiled;
  }
  // Compiles and evaluates; a text that does not compile gives an empty value.
  CVariant Run(const std::string& text) {
    const CCompiledExpression compiled = Compile(text);
    return compiled.GetRoot() ? Evaluate(compiled) : CVariant();
  }

  CVariable* FindVariable(const std::string& name) override {
    if (CVariable* local = scopes.FindVariable(name)) return local;
    return variables.Find(name);
  }
  // Locals by their slots; the table's variables are reached directly, or, for code that runs
  // in an object declaring the same members, by their positions.
  CVariable* ResolveVariable(const std::string& name, CVariableSlot& slot) override {
    if (CVariable* local = ResolveLocalOrMember(scopes, variablesAsMembers ? &variables : nullptr, name, slot)) {
      return local;
    }
    slot = CVariableSlot::Direct(variables.Find(name));
    return slot.variable;
  }
  CVariable* GetSlotVariable(const CVariableSlot& slot) override { return ReachLocalOrMember(scopes, &variables, slot); }
  CScopeStack* GetLocalSlots() override { return lendNames ? &scopes : nullptr; }
  // No node tree: the table answers names only.
  CNodeBase* GetRootNode() override { return nullptr; }
  const CStructDeclaration* FindStruct(const std::string& className) override {
    const auto it = structs.find(className);
    return it == structs.end() ? nullptr : it->second.get();
  }

  bool HasFunction(const std::string& name) override {
    return functions.count(name) != 0 || scriptFunctions.count(name) != 0;
  }
  CScriptType GetCallType(const std::string& name, const std::vector<CScriptType>& argumentTypes) override {
    if (const auto script = scriptFunctions.find(name); script != scriptFunctions.end()) {
      CScriptType result;
      script->second->CheckArguments(result, argumentTypes);
      return result;
    }
    const auto it = functions.find(name);
    if (it == functions.end()) return CScriptType();
    CheckScriptArguments(argumentTypes, it->second.parameterKinds);
    return CScriptType(it->second.resultKind);
  }
  bool GetSideEffect(const std::string& name, bool& flag) override {
    if (scriptFunctions.count(name) != 0) {
      flag = true;
      return true;
    }
    const auto it = functions.find(name);
    if (it == functions.end()) return false;
    flag = it->second.sideEffect;
    return true;
  }
  void CallFunction(CVariant& result, const CFunctionCall& call) override {
    ++callCounts[call.name];
    if (const auto script = scriptFunctions.find(call.name); script != scriptFunctions.end()) {
      script->second->CallFunction(result, *this, call.arguments);
      return;
    }
    functions.at(call.name).body(result, call.arguments);
  }
  void CallStructFunction(CVariant& result, CVariableTable& members, const std::string& structName,
                          const CFunctionCall& call) override {
    structFunctions.at(structName + "." + call.name)(result, members, call);
  }

  CVariant Evaluate(const CCompiledExpression& expression) override {
    CNameScope scope(this, this);
    return scope.Evaluate(expression);
  }
  bool LendNames(CObjectScope*& objectScope, CFunctionResolver*& resolver) override {
    objectScope = this;
    resolver = this;
    return lendNames;
  }
  CScopeStack& GetScopeStack() override { return scopes; }
  void Execute(const std::string& target, CInstruction& instruction) override {
    if (target.empty() && instruction.GetKind() == kKindStatement) {
      static_cast<CStatementInstruction&>(instruction).Execute(*this);
    } else {
      handedOn.push_back({target, instruction.GetTypeId()});
    }
  }

  CVariableTable variables;
  bool variablesAsMembers = false;
  // Function bodies evaluate in one scope over the table and reach locals by themselves; off,
  // every expression goes through Evaluate and every local through GetSlotVariable.
  bool lendNames = true;
  std::map<std::string, std::unique_ptr<CMemberTable>> structs;
  std::map<std::string, Function> functions;
  // Keyed "Struct.function".
  std::map<std::string, StructBody> structFunctions;
  std::map<std::string, int> callCounts;
  // Compiled functions the object offers, owned elsewhere.
  std::map<std::string, const CScriptMethod*> scriptFunctions;
  CScopeStack scopes;
  // The instructions Execute did not run (aimed at nodes, or not statements): target and type id.
  std::vector<std::pair<std::string, uint32_t>> handedOn;
  std::string diagnosticText;
};

}  // namespace kvq::test
