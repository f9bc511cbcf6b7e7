#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/file_path.h"
#include "script/runtime/decor_builtins.h"
#include "script/runtime/nested_script_node.h"
#include "script/values/command_value.h"
#include "script/values/variable_table.h"

namespace kvq {

class CCodeEntry;
class CMemberTable;
class CScriptClass;
class CScriptMethod;

// The built-in functions of class nodes, made on first use.
const CDecorBuiltins& RegisterClassBuiltins();

// A source-file code and the line reported with it.
struct CErrorSite {
  int fileCode;
  int line;
};

// Where a kind of script-driven node reports each of its failures.
struct CClassNodeErrorSites {
  CErrorSite attachNoRegistry, attachNoFile, attachNoClass;  // joining a stage
  CErrorSite evaluateNoRegistry, evaluateNoValue;
  CErrorSite runAtPath;
  CErrorSite methodNoClass, methodMissing;
  CErrorSite startNoRegistry, startNoFile, startNoClass;
  CErrorSite endlessUpdate, endlessConstructor;  // the infinite-loop boxes
};

// A display node whose behaviour is a class of an engine script (kind 3009): an instance of a
// class defined inside a script file, running that class's methods on its own thread. It is no
// stage: it and its children belong to its parent's stage, to which it forwards the stage's
// queries. Time reaches its script, its children and its actions only through its update, in
// the slices between the statements, so a wait ends at its exact millisecond inside a frame.
class CClassNode : public CNestedScriptNode {
 public:
  // The command names the class and carries the constructor's arguments.
  CClassNode(double x, double y, int z, const CFilePath& scriptPath, const CCommandValue& command);
  // Path, command, silent flag and the node's settings; nothing of the running script.
  CClassNode(const CClassNode& other);
  ~CClassNode() override;

  // -- Node ------------------------------------------------------------------
  void Start() override;
  void Stop() override;
  void Finalize() override;
  std::unique_ptr<CNodeBase> Clone() const override;
  // The tempo motion with the time as given, then the script's slice with the time scaled by
  // the tempo.
  void Update(uint32_t elapsed) override;
  void OnCommand(const CCommandValue& command) override;
  void Lock() override;
  void Unlock() override;
  int GetKind() const override { return kNodeKindClass; }
  bool IsBusy(int type) const override;
  uint32_t GetRestTime(int type) const override;
  void Enter(int ms) override;
  bool IsObject() const override { return true; }
  void OnStageAttach() override;
  void OnStageDetach() override;
  CScriptObject* GetStage() const override { return CNode::GetStage(); }

  // -- Script object -----------------------------------------------------------
  // Without the stage's class registry the node has no names to evaluate or lend.
  CVariant Evaluate(const CCompiledExpression& expression) override;
  bool LendNames(CObjectScope*& variables, CFunctionResolver*& functions) override;
  void RefuseMissingValue() override;
  bool RestartFrameClock() override;
  // Pushes the call of the command's method on the running thread; outside the node's own
  // slice the new call runs at once, inside it the running loop goes on with it.
  void RunCommand(const CCommandValue& command) override;
  void RunCommandAt(const CFilePath& scriptPath, const CCommandValue& command) override;
  const CMemberTable* GetMemberTable() override { return m_nodeClass; }
  CClassRegistry* GetClassRegistry() override;
  // Skippable regions belong to stages; a class node's script runs through them.
  void Execute(const std::string& target, CInstruction& instruction) override;
  using CNestedScriptNode::Execute;
  void AddMessageListener(CMessageListener* listener, int priority) override;
  void RemoveMessageListener(CMessageListener* listener) override;
  CScriptObject* GetStage() override { return CNode::GetStage(); }
  CScriptObject* GetParentStage() override { return CNode::GetStage(); }
  CTextAlphaGroup* GetTextAlphaGroup() override;

  // -- Object scope and functions ----------------------------------------------
  CVariable* FindVariable(const std::string& name) override;
  CVariable* ResolveVariable(const std::string& name, CVariableSlot& slot) override;
  CVariable* GetSlotVariable(const CVariableSlot& slot) override;
  const CStructDeclaration* FindStruct(const std::string& className) override;
  void CallFunction(CVariant& result, const CFunctionCall& call) override;
  bool CallResolved(CVariant& result, const CResolvedFunction& function, const CFunctionCall& call) override;
  void CallStructFunction(CVariant& result, CVariableTable& members, const std::string& structName,
                          const CFunctionCall& call) override;

  // -- Own operations ------------------------------------------------------------
  virtual void OnLock() {}
  virtual void OnUnlock() {}
  // Starts the command's method in place of whatever ran, its pending waiter ended.
  void StartMethod(const CCommandValue& command);
  // Loads the class now and collects its constructor into a prepared block's entries (the
  // node will not load or construct again when it starts).
  void RunConstructorAhead(const std::string& prefix, std::vector<std::unique_ptr<CCodeEntry>>& entries);

  void SetSilent(bool silent) { m_silent = silent; }
  bool IsSilent() const { return m_silent; }
  bool IsLocked() const { return m_locked; }
  const CFilePath& GetScriptPath() const { return m_scriptPath; }
  const CCommandValue& GetCreationCommand() const { return m_command; }
  CVariableTable& GetMemberVariables() { return m_members; }

 protected:
  // The kind's error sites and decor queries; a node kind built on this one reports its own.
  virtual const CClassNodeErrorSites& GetErrorSites() const;
  const CDecorBuiltins& GetBuiltins() const override;
  const CScriptMethod* FindOwnFunction(const std::string& name, FunctionQuery query) override;

  const CCodeEntry* FetchNextEntry() override;
  const CScriptMethod& FindMethod(const CFilePath& scriptPath, const std::string& name) override;
  CFilePath GetOwnScriptPath() override { return CFilePath(); }
  void ReportEndlessLoop() override;

 private:
  void LoadClass();
  // Links the file's class and the command's class in it from the stage's registry (compiling
  // the file first when asked); a missing piece is the internal error of its site.
  void LinkClass(bool compile, const CErrorSite& noRegistry, const CErrorSite& noFile, const CErrorSite& noClass);
  void ClearClassLinks();
  // The command's method replaces whatever ran; it runs when the node's time next comes.
  void BeginMethod(const CCommandValue& command);
  // The call just pushed runs at once unless the node's own loop is running.
  void RunPushedCall();

  CFilePath m_scriptPath;
  CCommandValue m_command;
  CScriptClass* m_fileClass = nullptr;
  CMemberTable* m_nodeClass = nullptr;
  bool m_locked = false;
  bool m_prepared = false;
  bool m_silent = false;
  CVariableTable m_members;
};

}  // namespace kvq
