#include "script/runtime/class_node.h"

#include <cmath>
#include <limits>

#include "foundation/error_box.h"
#include "foundation/exception.h"
#include "script/compiler/class_registry.h"
#include "script/compiler/code_entry.h"
#include "script/compiler/member_table.h"
#include "script/compiler/script_class.h"
#include "script/compiler/script_method.h"
#include "script/runtime/node_action_instruction.h"
#include "script/runtime/ready_runner.h"
#include "script/runtime/stage_links.h"
#include "script/values/name_scope.h"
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

// Instruction kinds that the host stage runs.
constexpr int32_t kKindHostStage = 21;
constexpr int32_t kKindHostStageOther = 22;
constexpr uint32_t kTypeRegionStart = 30019;
constexpr uint32_t kTypeRegionEnd = 30020;

// Busy and rest-time types that also count the running script.
bool CountsScript(int type) { return type == 1 || type == 6; }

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
    : CNode(x, y, z), m_scriptPath(scriptPath), m_command(command) {
  RegisterClassBuiltins();
}

CClassNode::CClassNode(const CClassNode& other)
    : CNode(other),
      CScriptRunner(),
      CObjectScope(),
      CFunctionResolver(),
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
  if (!m_prepared) {
    LoadClass();
    if (m_nodeClass && m_nodeClass->HasMethod(m_command.GetName())) BeginMethod(m_command);
  }
  Update(0);
}

void CClassNode::Stop() {
  EndWaiter();
  GetThread().Reset();
  m_scopes.Clear();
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
  const double scaled = std::trunc(static_cast<double>(elapsed) * GetTempo());
  const uint32_t ms = scaled <= 0.0 ? 0u
                      : scaled >= static_cast<double>(std::numeric_limits<uint32_t>::max())
                          ? std::numeric_limits<uint32_t>::max()
                          : static_cast<uint32_t>(scaled);
  UpdateScript(ms);
}

void CClassNode::OnCommand(const CCommandValue& command) {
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
  if (m_silent) return false;
  if (CNode::IsBusy(type)) return true;
  return CountsScript(type) && !GetThread().IsFinished();
}

uint32_t CClassNode::GetRestTime(int type) const {
  if (m_silent) return 0;
  if (CountsScript(type) && !GetThread().IsFinished()) return kEndlessRestTime;
  return CNode::GetRestTime(type);
}

void CClassNode::Enter(int /*ms*/) { OnCommand(CCommandValue("OnEnter")); }

void CClassNode::OnStageAttach() {
  CNode::OnStageAttach();
  if (m_command.GetName().empty()) return;
  CClassRegistry* registry = GetClassRegistry();
  if (!registry) Raise(GetErrorSites().attachNoRegistry);
  registry->GetClass(m_scriptPath);
  CScriptClass* fileClass = registry->Find(m_scriptPath);
  if (!fileClass) Raise(GetErrorSites().attachNoFile);
  CMemberTable* nodeClass = fileClass->FindClass(m_command.GetName());
  if (!nodeClass) Raise(GetErrorSites().attachNoClass);
  m_fileClass = fileClass;
  m_nodeClass = nodeClass;
}

void CClassNode::OnStageDetach() {
  // The waiter listens on the stage: left pending, it would outlive the node there.
  EndWaiter();
  ClearClassLinks();
  CNode::OnStageDetach();
}

CScriptObject* CClassNode::GetScriptOwner() const {
  return const_cast<CClassNode*>(this);
}

// -- Script object ---------------------------------------------------------------

CVariant CClassNode::Evaluate(const CCompiledExpression& expression) {
  if (!GetClassRegistry()) Raise(GetErrorSites().evaluateNoRegistry);
  CNameScope scope(this, this);
  CVariant value = scope.Evaluate(expression);
  if (value.GetKind() == kKindNone) RefuseMissingValue();
  return value;
}

bool CClassNode::LendNames(CObjectScope*& variables, CFunctionResolver*& functions) {
  if (!GetClassRegistry()) return false;
  variables = this;
  functions = this;
  return true;
}

void CClassNode::RefuseMissingValue() { Raise(GetErrorSites().evaluateNoValue); }

bool CClassNode::RestartFrameClock() {
  // In a timing mode the request counts as granted and the slice runs on.
  if (IsFrameClockFixed()) return true;
  EndSlice();
  CScriptObject* stage = GetStage();
  return stage ? stage->RestartFrameClock() : false;
}

bool CClassNode::IsFrameClockFixed() {
  CScriptObject* stage = GetStage();
  return stage ? stage->IsFrameClockFixed() : CScriptRunner::IsFrameClockFixed();
}

void CClassNode::RunCommand(const CCommandValue& command) {
  CScriptRunner::RunCommand(command);
  RunPushedCall();
}

void CClassNode::RunCommandAt(const CFilePath&, const CCommandValue&) {
  Raise(GetErrorSites().runAtPath);
}

void CClassNode::RunPushedCall() {
  if (!IsUpdating()) Update(0);
}

void CClassNode::BeginMethod(const CCommandValue& command) {
  EndWaiter();
  GetThread().Reset();
  m_scopes.Clear();
  SetRunning(true);
  CScriptRunner::RunCommand(command);
}

void CClassNode::StartMethod(const CCommandValue& command) {
  BeginMethod(command);
  RunPushedCall();
}

CClassRegistry* CClassNode::GetClassRegistry() {
  CScriptObject* stage = GetStage();
  return stage ? stage->GetClassRegistry() : nullptr;
}

void CClassNode::PostCommand(const CCommandValue& command) {
  if (CScriptObject* stage = GetStage()) stage->PostCommand(command);
}

void CClassNode::Execute(const std::string& target, CInstruction& instruction) {
  if (!target.empty()) {
    ExecuteOnNodes(target, instruction);
    return;
  }
  const uint32_t type = instruction.GetTypeId();
  // Skippable regions belong to stages; a class node's script runs through them.
  if (type == kTypeRegionStart || type == kTypeRegionEnd) return;
  const int32_t kind = instruction.GetKind();
  if (kind == kKindHostStage || kind == kKindHostStageOther) {
    if (CScriptObject* host = GetHostStage()) host->Execute(instruction);
    return;
  }
  CScriptRunner::Execute(target, instruction);
}

void CClassNode::AddMessageListener(CMessageListener* listener, int priority) {
  if (CScriptObject* stage = GetStage()) stage->AddMessageListener(listener, priority);
}

void CClassNode::RemoveMessageListener(CMessageListener* listener) {
  if (CScriptObject* stage = GetStage()) stage->RemoveMessageListener(listener);
}

CScriptObject* CClassNode::GetTopStage() {
  CScriptObject* stage = GetStage();
  return stage ? stage->GetHostStage() : nullptr;
}

CScriptObject* CClassNode::GetHostStage() { return GetTopStage(); }

CScreenStackControl* CClassNode::GetScreenStack() {
  CScriptObject* stage = GetStage();
  return stage ? stage->GetScreenStack() : nullptr;
}

CTextAlphaGroup* CClassNode::GetTextAlphaGroup() {
  CScriptObject* stage = GetStage();
  return stage ? stage->GetTextAlphaGroup() : nullptr;
}

CFocusNavigator* CClassNode::GetFocusNavigator() {
  CScriptObject* stage = GetStage();
  return stage ? stage->GetFocusNavigator() : nullptr;
}

CControlGroupRegistry* CClassNode::GetControlGroupRegistry() {
  CScriptObject* stage = GetStage();
  return stage ? stage->GetControlGroupRegistry() : nullptr;
}

CSoundChannelStatus* CClassNode::GetSoundChannels() {
  CScriptObject* stage = GetStage();
  return stage ? stage->GetSoundChannels() : nullptr;
}

CInputSurroundings* CClassNode::GetInputSurroundings() {
  CScriptObject* stage = GetStage();
  return stage ? stage->GetInputSurroundings() : nullptr;
}

void CClassNode::Trace(const std::string& text, bool flag) {
  if (CScriptObject* stage = GetStage()) stage->Trace(text, flag);
}

void CClassNode::OnActionFinished(int group) {
  CScriptRunner::OnActionFinished(group);
  if (CScriptObject* stage = GetStage()) stage->OnActionFinished(group);
}

// -- Object scope and functions -----------------------------------------------------

CVariable* CClassNode::FindVariable(const std::string& name) {
  if (CVariable* local = m_scopes.FindVariable(name)) return local;
  if (CVariable* member = m_members.Find(name)) return member;
  if (m_fileClass) {
    if (CVariable* fileMember = m_fileClass->GetMembers().GetDeclarations().Find(name)) return fileMember;
  }
  return FindOuterVariable(name);
}

CVariable* CClassNode::ResolveVariable(const std::string& name, CVariableSlot& slot) {
  if (CVariable* own = ResolveLocalOrMember(m_scopes, &m_members, name, slot)) return own;
  return CObjectScope::ResolveVariable(name, slot);
}

// Compiled code names the node class's members at depth 0 and the file class's at depth 1.
CVariable* CClassNode::GetSlotVariable(const CVariableSlot& slot) {
  if (slot.place == CVariableSlot::kMember && slot.depth == 1) {
    return m_fileClass ? m_fileClass->GetMembers().GetDeclarations().At(slot) : nullptr;
  }
  return ReachLocalOrMember(m_scopes, &m_members, slot);
}

CVariable* CClassNode::FindOuterVariable(const std::string& name) {
  CObjectScope* scope = ScopeOfStage(GetStage());
  return scope ? scope->FindOuterVariable(name) : nullptr;
}

const CStructDeclaration* CClassNode::FindStruct(const std::string& className) {
  CObjectScope* scope = ScopeOfStage(GetStage());
  return scope ? scope->FindStruct(className) : nullptr;
}

int32_t CClassNode::GetScriptVersion() {
  CObjectScope* scope = ScopeOfStage(GetStage());
  return scope ? scope->GetScriptVersion() : CNode::GetScriptVersion();
}

const CScriptMethod* CClassNode::FindOwnFunction(const std::string& name) const {
  return m_nodeClass ? m_nodeClass->FindFunction(name) : nullptr;
}

bool CClassNode::HasFunction(const std::string& name) {
  if (FindOwnFunction(name) || GetBuiltins().Find(name)) return true;
  CFunctionResolver* stage = ResolverOfStage(GetStage());
  return stage && stage->HasFunction(name);
}

CScriptType CClassNode::GetCallType(const std::string& name, const std::vector<CScriptType>& argumentTypes) {
  if (const CScriptMethod* function = FindOwnFunction(name)) {
    CScriptType result;
    function->CheckArguments(result, argumentTypes);
    return result;
  }
  if (GetBuiltins().Find(name)) return GetBuiltins().GetSignature(name, argumentTypes, nullptr);
  CFunctionResolver* stage = ResolverOfStage(GetStage());
  return stage ? stage->GetCallType(name, argumentTypes) : CScriptType();
}

bool CClassNode::GetSideEffect(const std::string& name, bool& flag) {
  if (FindOwnFunction(name)) {
    flag = true;
    return true;
  }
  if (const auto* builtin = GetBuiltins().Find(name)) {
    flag = builtin->HasSideEffect();
    return true;
  }
  CFunctionResolver* stage = ResolverOfStage(GetStage());
  return stage && stage->GetSideEffect(name, flag);
}

void CClassNode::CallFunction(CVariant& result, const CFunctionCall& call) {
  if (const CScriptMethod* function = FindOwnFunction(call.name)) {
    function->CallFunction(result, *this, call.arguments);
    return;
  }
  if (GetBuiltins().Find(call.name)) {
    GetBuiltins().Call(result, *this, call);
    return;
  }
  CFunctionResolver* stage = ResolverOfStage(GetStage());
  if (!stage) throw CException_Operate();
  stage->CallFunction(result, call);
}

bool CClassNode::CallResolved(CVariant& result, const CResolvedFunction& function, const CFunctionCall& call) {
  if (!m_nodeClass) return false;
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

void CClassNode::AdvanceNodes(uint32_t elapsed) {
  UpdateChildren(elapsed);
  UpdateActions(static_cast<int>(std::min<uint32_t>(elapsed, std::numeric_limits<int>::max())));
}

void CClassNode::ExecuteOnNodes(const std::string& target, CInstruction& instruction) {
  if (target.empty()) {
    // Actions of the node itself, one per kind.
    if (const CAction* action = CarriedAction(instruction)) CNode::AttachAction(*action);
    return;
  }
  VisitByPath(target, [&instruction](CNodeBase& node) {
    DeliverToNode(node, instruction);
    return false;
  });
}

void CClassNode::LoadClass() {
  if (m_command.GetName().empty()) {
    ClearClassLinks();
    GetThread().Reset();
    m_scopes.Clear();
    SetRunning(false);
    return;
  }
  CClassRegistry* registry = GetClassRegistry();
  if (!registry) Raise(GetErrorSites().startNoRegistry);
  m_fileClass = registry->Find(m_scriptPath);
  if (!m_fileClass) Raise(GetErrorSites().startNoFile);
  m_nodeClass = m_fileClass->FindClass(m_command.GetName());
  if (!m_nodeClass) Raise(GetErrorSites().startNoClass);
  m_members = m_nodeClass->GetDeclarations();
  SetRunning(true);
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
    if (++count >= kEntriesBeforeLoopWarning) {
      const CErrorSite& site = GetErrorSites().endlessConstructor;
      ShowInfiniteLoopError(site.fileCode, site.line, 0);
      count = 0;
    }
  }
}

}  // namespace kvq
