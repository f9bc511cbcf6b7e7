#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "scene/node.h"
#include "script/runtime/decor_builtins.h"
#include "script/runtime/script_runner.h"
#include "script/values/scope_stack.h"

namespace kvq {

// What the nodes that run a script of their own inside an enclosing stage share (the class node
// and the sub-stage): the services of the enclosing stage they pass on, the lookups of variables
// and functions that end at that stage, and the script's local scopes. Without an enclosing
// stage a query gives its default.
class CNestedScriptNode : public CNode, public CScriptRunner, public CObjectScope, public CFunctionResolver {
 public:
  CNestedScriptNode(double x, double y, int z) : CNode(x, y, z) {}
  // The node's settings; nothing of the running script.
  CNestedScriptNode(const CNestedScriptNode& other)
      : CNode(other), CScriptRunner(), CObjectScope(), CFunctionResolver() {}

  CScriptObject* GetScriptOwner() const override { return const_cast<CNestedScriptNode*>(this); }

  // -- Script object -----------------------------------------------------------
  CVariant Evaluate(const CCompiledExpression& expression) override;
  bool LendNames(CObjectScope*& variables, CFunctionResolver*& functions) override;
  bool IsFrameClockFixed() override;
  CScopeStack& GetScopeStack() override { return m_scopes; }
  void PostCommand(const CCommandValue& command) override { TellEnclosing(&CScriptObject::PostCommand, command); }
  // Instructions of the host stage go there; the rest run as the runner runs them.
  void Execute(const std::string& target, CInstruction& instruction) override;
  using CScriptRunner::Execute;
  CNodeBase* GetRootNode() override { return this; }
  CScriptObject* GetTopStage() override { return GetHostStage(); }
  CScriptObject* GetHostStage() override { return AskEnclosing(&CScriptObject::GetHostStage, nullptr); }
  CScreenStackControl* GetScreenStack() override { return AskEnclosing(&CScriptObject::GetScreenStack, nullptr); }
  CFocusNavigator* GetFocusNavigator() override { return AskEnclosing(&CScriptObject::GetFocusNavigator, nullptr); }
  CControlGroupRegistry* GetControlGroupRegistry() override {
    return AskEnclosing(&CScriptObject::GetControlGroupRegistry, nullptr);
  }
  CSoundChannelStatus* GetSoundChannels() override { return AskEnclosing(&CScriptObject::GetSoundChannels, nullptr); }
  CInputSurroundings* GetInputSurroundings() override {
    return AskEnclosing(&CScriptObject::GetInputSurroundings, nullptr);
  }
  void Trace(const std::string& text, bool flag) override { TellEnclosing(&CScriptObject::Trace, text, flag); }
  // The node's waiters hear of the group first, then the enclosing stage.
  void OnActionFinished(int group) override;

  // -- Object scope and functions ----------------------------------------------
  CVariable* FindOuterVariable(const std::string& name) override;
  CScopeStack* GetLocalSlots() override { return &m_scopes; }
  int32_t GetScriptVersion() override;
  // The script's own functions first, then the node's built-ins, then the enclosing stage's.
  bool HasFunction(const std::string& name) override;
  CScriptType GetCallType(const std::string& name, const std::vector<CScriptType>& argumentTypes) override;
  bool GetSideEffect(const std::string& name, bool& flag) override;

 protected:
  // What a search of the script's own functions is for: a kind may report a missing class at a
  // place of each.
  enum class FunctionQuery { kPresence, kCallType, kCall };

  // The stage the node stands on, as a node sees it; null alone.
  CScriptObject* Enclosing() const { return CNode::GetStage(); }
  // The enclosing stage's answer to a query, or the fallback without one.
  template <typename Result, typename... Params, typename... Args>
  Result AskEnclosing(Result (CScriptObject::*query)(Params...), std::type_identity_t<Result> fallback,
                      Args&&... args) const {
    CScriptObject* enclosing = Enclosing();
    return enclosing ? (enclosing->*query)(std::forward<Args>(args)...) : fallback;
  }
  // A notice passed on to the enclosing stage; nothing without one.
  template <typename... Params, typename... Args>
  void TellEnclosing(void (CScriptObject::*notice)(Params...), Args&&... args) const {
    if (CScriptObject* enclosing = Enclosing()) (enclosing->*notice)(std::forward<Args>(args)...);
  }

  virtual const CDecorBuiltins& GetBuiltins() const = 0;
  // The script's own function of the name, or null.
  virtual const CScriptMethod* FindOwnFunction(const std::string& name, FunctionQuery query) = 0;
  // A call that no function of the script answered: the node's built-in, else the enclosing
  // stage's function; no stage is a failed operation.
  void CallBuiltinOrEnclosing(CVariant& result, const CFunctionCall& call);

  // The statement time of a frame's time in the node's tempo.
  uint32_t TempoTime(uint32_t elapsed) const;
  // The busy and rest-time types that the running script counts for.
  bool IsScriptBusy(int type) const { return (type == 1 || type == 6) && !GetThread().IsFinished(); }
  // The start of a run: the old waiter ends, the thread and the locals are reset.
  void ResetForRun();

  void AdvanceNodes(uint32_t elapsed) override;
  // An action aimed at no path is the node's own, attached as its kind attaches actions (a
  // sub-stage and a 3D object take kinds of their own); otherwise each node on the path
  // receives the instruction.
  void ExecuteOnNodes(const std::string& target, CInstruction& instruction) override;

 private:
  CScopeStack m_scopes;
};

}  // namespace kvq
