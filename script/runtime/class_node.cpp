/*
 * Runs one class of a script file as a display node, with member variables and a script thread of
 * its own. Joining a stage compiles the file and links the file class and the node class from the
 * stage's registry; starting links them again, sets the members from the class's declarations and
 * pushes the method named like the class, its constructor. Later commands replace the running
 * method unless the node is locked. Variables and functions are looked for in the node first and
 * then further out.
 */
#include "script/runtime/class_node.h"

#include "foundation/error_box.h"
#include "foundation/exception.h"
#include "script/compiler/class_registry.h"
#include "script/compiler/code_entry.h"
#include "script/compiler/member_table.h"
#include "script/compiler/script_class.h"
#include "script/compiler/script_method.h"
#include "script/runtime/ready_runner.h"
#include "script/runtime/stage_links.h"
#include "script/values/script_errors.h"

namespace kvq {

namespace {

// Source-file codes and report lines of the class node.
constexpr int kAttachCode = 20081;
constexpr int kCallCode = 20083;
constexpr int kNodeCode = 20084;
constexpr int kLineGlobalX = 154;
constexpr int kLineGlobalY = 178;
constexpr uint32_t kEntriesBeforeLoopWarning = 1000000;

// Instruction types of the skippable regions.
constexpr uint32_t kTypeRegionStart = 30019;
constexpr uint32_t kTypeRegionEnd = 30020;

[[noreturn]] void Raise(const CErrorSite& site) { RaiseScriptInternalError(site.fileCode, site.line); }

}  // namespace

const CDecorBuiltins& RegisterClassBuiltins() {
  static const std::unique_ptr<CDecorBuiltins> table = MakeDecorBuiltins(kNodeCode, kLineGlobalX, kLineGlobalY);
  return *table;
}

const CClassNodeErrorSites& CClassNode::GetErrorSites() const {
  static const CClassNodeErrorSites sites = {
      .attachNoRegistry = {kAttachCode, 153},
      .attachNoFile = {kAttachCode, 156},
      .attachNoClass = {kAttachCode, 159},
      .evaluateNoRegistry = {kAttachCode, 409},
      .evaluateNoValue = {kAttachCode, 415},
      .runAtPath = {kCallCode, 48},
      .methodNoClass = {kNodeCode, 339},
      .methodMissing = {kNodeCode, 343},
      .startNoRegistry = {kNodeCode, 355},
      .startNoFile = {kNodeCode, 358},
      .startNoClass = {kNodeCode, 361},
      .endlessUpdate = {kNodeCode, 309},
      .endlessConstructor = {kNodeCode, 416},
  };
  return sites;
}

const CDecorBuiltins& CClassNode::GetBuiltins() const { return RegisterClassBuiltins(); }

CClassNode::CClassNode(double x, double y, int z, const CFilePath& scriptPath, const CCommandValue& command)
    : CNestedScriptNode(x, y, z), m_scriptPath(scriptPath), m_command(command) {
  RegisterClassBuiltins();
}

// The class links, members, lock and prepared flag start at their defaults. A copied prepared flag
// would make Start skip LoadClass, leaving the copy without its declared members and its
// constructor call.
CClassNode::CClassNode(const CClassNode& other)
    : CNestedScriptNode(other),
      m_scriptPath(other.m_scriptPath),
      m_command(other.m_command),
      m_silent(other.m_silent) {}

CClassNode::~CClassNode() = default;

std::unique_ptr<CNodeBase> CClassNode::Clone() const { return std::make_unique<CClassNode>(*this); }

// -- Node ----------------------------------------------------------------------

void CClassNode::Start() {
  EndSlice();
  m_locked = false;
  CNode::Start();
  // A prepared node got its members and went through its constructor in RunConstructorAhead;
  // loading here would reset those members and construct a second time.
  if (!m_prepared) {
    LoadClass();
    // The command's name is both the class and its constructor. An unnamed node has no class after
    // LoadClass, and a class without such a method just keeps its declared members.
    if (m_nodeClass && m_nodeClass->HasMethod(m_command.GetName())) BeginMethod(m_command);
  }
  Update(0);
}

void CClassNode::Stop() {
  ResetForRun();
  CNode::Stop();
}

void CClassNode::Finalize() {
  SetRunning(false);
  ClearClassLinks();
  EndSlice();
  EndWaiter();
  CNode::Finalize();
}

void CClassNode::Update(uint32_t elapsed) {
  AdvanceTempoAction(elapsed);
  UpdateScript(TempoTime(elapsed));
}

void CClassNode::OnCommand(const CCommandValue& command) {
  // Both lock commands are tested ahead of m_locked, or a locked node could not be unlocked by
  // command. Anything else is dropped while the node is locked or unlinked, or when the class
  // lacks the method, for which FindMethod would raise an error.
  if (command.GetName() == "#Lock") {
    Lock();
  } else if (command.GetName() == "#Unlock") {
    Unlock();
  } else if (!m_locked && m_nodeClass && m_nodeClass->HasMethod(command.GetName())) {
    StartMethod(command);
  }
}

void CClassNode::Lock() {
  m_locked = true;
  OnLock();
}

void CClassNode::Unlock() {
  m_locked = false;
  OnUnlock();
}

bool CClassNode::IsBusy(int type) const {
  // Silence is tested first, here and in GetRestTime, so a silent node reports nothing to wait for
  // even while its script runs.
  if (m_silent) return false;
  if (CNode::IsBusy(type)) return true;
  return IsScriptBusy(type);
}

uint32_t CClassNode::GetRestTime(int type) const {
  if (m_silent) return 0;
  if (IsScriptBusy(type)) return kEndlessRestTime;
  return CNode::GetRestTime(type);
}

void CClassNode::Enter(int /*ms*/) { OnCommand(CCommandValue("OnEnter")); }

void CClassNode::OnStageAttach() {
  CNode::OnStageAttach();
  if (m_command.GetName().empty()) return;
  const CClassNodeErrorSites& sites = GetErrorSites();
  // Compiling here lets LoadClass link later with compile off: Start then only looks the file up.
  LinkClass(true, sites.attachNoRegistry, sites.attachNoFile, sites.attachNoClass);
}

void CClassNode::OnStageDetach() {
  // The waiter listens on the stage: left pending, it would outlive the node there.
  EndWaiter();
  ClearClassLinks();
  CNode::OnStageDetach();
}

// -- Script object ---------------------------------------------------------------

CVariant CClassNode::Evaluate(const CCompiledExpression& expression) {
  if (!GetClassRegistry()) Raise(GetErrorSites().evaluateNoRegistry);
  return CNestedScriptNode::Evaluate(expression);
}

// Same condition as in Evaluate, answered with false instead of an error; the base is not called
// then, so both references stay as the caller set them.
bool CClassNode::LendNames(CObjectScope*& variables, CFunctionResolver*& functions) {
  return GetClassRegistry() && CNestedScriptNode::LendNames(variables, functions);
}

void CClassNode::RefuseMissingValue() { Raise(GetErrorSites().evaluateNoValue); }

bool CClassNode::RestartFrameClock() {
  // In a timing mode the request counts as granted and the slice runs on.
  if (IsFrameClockFixed()) return true;
  EndSlice();
  return AskEnclosing(&CScriptObject::RestartFrameClock, false);
}

void CClassNode::RunCommand(const CCommandValue& command) {
  CScriptRunner::RunCommand(command);
  RunPushedCall();
}

// A class node takes its methods from its linked class alone, so a call naming a script path is an
// error whatever the path.
void CClassNode::RunCommandAt(const CFilePath&, const CCommandValue&) {
  Raise(GetErrorSites().runAtPath);
}

void CClassNode::RunPushedCall() {
  // A statement can reach this from inside the node's own loop; a second Update there would nest
  // one slice in another.
  if (!IsUpdating()) Update(0);
}

void CClassNode::BeginMethod(const CCommandValue& command) {
  ResetForRun();
  SetRunning(true);
  // Calling the base version matters: the override would run the call at once through
  // RunPushedCall, while Start leaves that to its own Update(0).
  CScriptRunner::RunCommand(command);
}

void CClassNode::StartMethod(const CCommandValue& command) {
  BeginMethod(command);
  RunPushedCall();
}

CClassRegistry* CClassNode::GetClassRegistry() { return AskEnclosing(&CScriptObject::GetClassRegistry, nullptr); }

void CClassNode::Execute(const std::string& target, CInstruction& instruction) {
  const uint32_t type = instruction.GetTypeId();
  if (target.empty() && (type == kTypeRegionStart || type == kTypeRegionEnd)) return;
  CNestedScriptNode::Execute(target, instruction);
}

void CClassNode::AddMessageListener(CMessageListener* listener, int priority) {
  TellEnclosing(&CScriptObject::AddMessageListener, listener, priority);
}

void CClassNode::RemoveMessageListener(CMessageListener* listener) {
  TellEnclosing(&CScriptObject::RemoveMessageListener, listener);
}

CTextAlphaGroup* CClassNode::GetTextAlphaGroup() { return AskEnclosing(&CScriptObject::GetTextAlphaGroup, nullptr); }

// -- Object scope and functions -----------------------------------------------------

CVariable* CClassNode::FindVariable(const std::string& name) {
  // The nearest name wins: a local hides a member, which hides one of the file class, which hides
  // the outer ones. If both classes declare "count", a method without a local of that name gets
  // the node's own.
  if (CVariable* local = GetScopeStack().FindVariable(name)) return local;
  if (CVariable* member = m_members.Find(name)) return member;
  if (m_fileClass) {
    if (CVariable* fileMember = m_fileClass->GetMembers().GetDeclarations().Find(name)) return fileMember;
  }
  return FindOuterVariable(name);
}

CVariable* CClassNode::ResolveVariable(const std::string& name, CVariableSlot& slot) {
  if (CVariable* own = ResolveLocalOrMember(GetScopeStack(), &m_members, name, slot)) return own;
  return CObjectScope::ResolveVariable(name, slot);
}

// Compiled code names the node class's members at depth 0 and the file class's at depth 1.
CVariable* CClassNode::GetSlotVariable(const CVariableSlot& slot) {
  // Depth 1 reads the same table as the third step of FindVariable. Without a file class the
  // answer is null; falling through to the node's members would take the slot for a different
  // variable.
  if (slot.place == CVariableSlot::kMember && slot.depth == 1) {
    return m_fileClass ? m_fileClass->GetMembers().GetDeclarations().At(slot) : nullptr;
  }
  return ReachLocalOrMember(GetScopeStack(), &m_members, slot);
}

const CStructDeclaration* CClassNode::FindStruct(const std::string& className) {
  CObjectScope* scope = ScopeOfStage(GetStage());
  return scope ? scope->FindStruct(className) : nullptr;
}

const CScriptMethod* CClassNode::FindOwnFunction(const std::string& name, FunctionQuery /*query*/) {
  return m_nodeClass ? m_nodeClass->FindFunction(name) : nullptr;
}

void CClassNode::CallFunction(CVariant& result, const CFunctionCall& call) {
  if (const CScriptMethod* function = FindOwnFunction(call.name, FunctionQuery::kCall)) {
    function->CallFunction(result, *this, call.arguments);
    return;
  }
  CallBuiltinOrEnclosing(result, call);
}

bool CClassNode::CallResolved(CVariant& result, const CResolvedFunction& function, const CFunctionCall& call) {
  if (!m_nodeClass) return false;
  // Tables are compared by address: a function of the same name from another class does not match
  // and goes on to the tests below.
  if (function.table == m_nodeClass) {
    function.function->CallFunction(result, *this, call.arguments);
    return true;
  }
  // The enclosing class's functions run where a call by name reaches them: on the stage, unless
  // one of the node's built-ins answers the name first.
  if (!m_fileClass || function.table != &m_fileClass->GetMembers() || GetBuiltins().Find(call.name)) {
    return false;
  }
  CFunctionResolver* stage = ResolverOfStage(GetStage());
  return stage && stage->CallResolved(result, function, call);
}

void CClassNode::CallStructFunction(CVariant& result, CVariableTable& members, const std::string& structName,
                                    const CFunctionCall& call) {
  CFunctionResolver* stage = ResolverOfStage(GetStage());
  if (!stage) throw CException_Operate();
  stage->CallStructFunction(result, members, structName, call);
}

// -- Running -----------------------------------------------------------------------

const CCodeEntry* CClassNode::FetchNextEntry() {
  return m_nodeClass ? GetThread().FetchFromClass(*m_nodeClass) : nullptr;
}

const CScriptMethod& CClassNode::FindMethod(const CFilePath&, const std::string& name) {
  if (!m_nodeClass) Raise(GetErrorSites().methodNoClass);
  const CScriptMethod* method = m_nodeClass->GetMethod(name);
  if (!method) Raise(GetErrorSites().methodMissing);
  return *method;
}

void CClassNode::ReportEndlessLoop() {
  const CErrorSite& site = GetErrorSites().endlessUpdate;
  ShowInfiniteLoopError(site.fileCode, site.line, 0);
}

void CClassNode::LoadClass() {
  // A node without a class name is no error: it ends up unlinked, with its thread reset and its
  // scopes cleared, and not running.
  if (m_command.GetName().empty()) {
    ClearClassLinks();
    GetThread().Reset();
    GetScopeStack().Clear();
    SetRunning(false);
    return;
  }
  const CClassNodeErrorSites& sites = GetErrorSites();
  LinkClass(false, sites.startNoRegistry, sites.startNoFile, sites.startNoClass);
  // LinkClass raises rather than return without a class, so the pointer is set here. Values left
  // from an earlier run give way to the declared ones.
  m_members = m_nodeClass->GetDeclarations();
  SetRunning(true);
}

void CClassNode::LinkClass(bool compile, const CErrorSite& noRegistry, const CErrorSite& noFile,
                           const CErrorSite& noClass) {
  CClassRegistry* registry = GetClassRegistry();
  if (!registry) Raise(noRegistry);
  // The result is not used: the Find below decides, and its null is what gets reported as noFile.
  if (compile) registry->GetClass(m_scriptPath);
  CScriptClass* fileClass = registry->Find(m_scriptPath);
  if (!fileClass) Raise(noFile);
  CMemberTable* nodeClass = fileClass->FindClass(m_command.GetName());
  if (!nodeClass) Raise(noClass);
  // Stored only after both lookups succeed, so an error never leaves one file's class paired with
  // a node class from another.
  m_fileClass = fileClass;
  m_nodeClass = nodeClass;
}

void CClassNode::ClearClassLinks() {
  m_fileClass = nullptr;
  m_nodeClass = nullptr;
}

void CClassNode::RunConstructorAhead(const std::string& prefix, std::vector<std::unique_ptr<CCodeEntry>>& entries) {
  m_prepared = true;
  // Made ahead, the node has not joined its stage yet: its script is compiled now.
  if (CClassRegistry* registry = GetClassRegistry(); registry && !m_command.GetName().empty()) {
    registry->GetClass(m_scriptPath);
  }
  LoadClass();
  if (m_nodeClass && m_nodeClass->HasMethod(m_command.GetName())) CallMethod(CFilePath(), m_command);
  uint32_t count = 0;
  while (const CCodeEntry* entry = FetchNextEntry()) {
    CollectReadyEntry(*this, entries, prefix, *entry);
    // Counting starts over after each warning: the box comes at entry 1,000,000 and again at
    // 2,000,000, and the loop itself goes on until no entry is left.
    if (++count >= kEntriesBeforeLoopWarning) {
      const CErrorSite& site = GetErrorSites().endlessConstructor;
      ShowInfiniteLoopError(site.fileCode, site.line, 0);
      count = 0;
    }
  }
}

}  // namespace kvq
