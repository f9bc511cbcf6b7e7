/*
 * Runs a script inside a scene node, so that the node can be the stage of its own children. Start
 * and Load hand a script path and page to the run machinery, and Update then advances the stage
 * actions before the script. Window messages come in through the listener list, which is
 * registered with the enclosing stage only between JoinEnclosing and LeaveEnclosing. Names are
 * looked up from the inside out: locals, the running struct, the running class, then the outer
 * scope. The thread fetches its code through the class registry, so Finalize resets the thread
 * before it clears the registry.
 */
#include "script/runtime/sub_stage_node.h"

#include "foundation/error_box.h"
#include "script/compiler/member_table.h"
#include "script/compiler/script_class.h"
#include "script/compiler/script_method.h"
#include "script/runtime/blocking_instruction.h"
#include "script/values/script_errors.h"

namespace kvq {

namespace {

// Source-file codes and report lines of the sub-stage.
constexpr int kLookupCode = 20100;
// The line goes into the internal error report, where it tells which kind of lookup found no
// class.
constexpr int kLineVariableClass = 615;
constexpr int kLineStructClass = 636;
constexpr int kLineHasFunctionClass = 661;
constexpr int kLineCallTypeClass = 692;
constexpr int kLineCallClass = 739;
constexpr int kLineMissingStruct = 766;
constexpr int kLineMissingStructFunction = 770;
constexpr int kLineEvaluateNoValue = 787;
constexpr int kRegionCode = 20102;
constexpr int kLineStrayRegionEnd = 156;
constexpr int kStageCode = 20103;
constexpr int kLineUpdateLoop = 344;
constexpr int kLineGlobalX = 151;
constexpr int kLineGlobalY = 175;
constexpr int kLineBindNoClass = 377;
constexpr int kLineBindNoMethod = 380;

constexpr int32_t kKindStageAction = 15;

const char kDefaultPage[] = "Main";

CTransformParams PlainLayer() { return CTransformParams(0.0, 0.0, 1.0, 1.0, 1.0, 0.0); }

// Mouse moves, buttons and the wheel, and the engine's key messages.
bool IsControlInput(UINT message) {
  switch (message) {
    case 512: case 513: case 514: case 516: case 517: case 519: case 520: case 522:
    case 0x800A: case 0x800B: case 0x800C:
      return true;
    default:
      return false;
  }
}

CCommandValue PageOrMain(const CCommandValue& page) {
  return page.GetName().empty() ? CCommandValue(kDefaultPage) : page;
}

// Advances a stage action; one that has ended is detached and deleted.
void AdvanceStageAction(std::unique_ptr<CAction>& action, CNodeBase& node, uint32_t elapsed) {
  if (!action) return;
  action->Update(node, elapsed);
  if (action->IsRunning()) return;
  // The action is moved out before Detach, so whatever Detach sets off in the node finds the place
  // empty, and the action itself lives until this function returns.
  std::unique_ptr<CAction> ended = std::move(action);
  ended->Detach(node);
}

void DropStageAction(std::unique_ptr<CAction>& action, CNodeBase& node) {
  if (!action) return;
  std::unique_ptr<CAction> dropped = std::move(action);
  dropped->Detach(node);
}

}  // namespace

const CDecorBuiltins& RegisterSubStageBuiltins() {
  // The table is built once, on the first call, and lives until the program ends, so the returned
  // reference can be kept.
  static const std::unique_ptr<CDecorBuiltins> table = MakeDecorBuiltins(kStageCode, kLineGlobalX, kLineGlobalY);
  return *table;
}

int CSubStageNode::CStageListenerList::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The lock holds back only the messages IsControlInput names; others are still dispatched to the
  // listeners inside.
  if (locked && IsControlInput(message)) return 0;
  return Dispatch(window, message, wParam, lParam);
}

CSubStageNode::CSubStageNode(double x, double y, int z, const CFilePath& scriptPath, const CCommandValue& page)
    : CNestedScriptNode(x, y, z), m_scriptPath(scriptPath), m_page(page), m_layers{PlainLayer(), PlainLayer()} {
  // The built-ins exist from the first sub-stage on. The copy constructor needs no such call, as
  // there is already a sub-stage to copy from.
  RegisterSubStageBuiltins();
}

// Members not listed start afresh: m_listening is false, so the copy joins the enclosing stage
// through its own Start, and it has no stage actions.
CSubStageNode::CSubStageNode(const CSubStageNode& other)
    : CNestedScriptNode(other),
      m_scriptPath(other.m_scriptPath),
      m_page(other.m_page),
      m_listenerPriority(other.m_listenerPriority),
      m_holdTempoScaled(other.m_holdTempoScaled),
      m_forwardTextHooks(other.m_forwardTextHooks),
      m_layers(other.m_layers) {
  // Only the lock is carried over. The listeners themselves registered with the other stage and do
  // not belong to the copy.
  m_listeners.locked = other.m_listeners.locked;
}

CSubStageNode::~CSubStageNode() {
  // The children go while the stage is whole: they leave its listener list, its text opacity
  // group and the controls' registrations through it before those are gone.
  FinalizeBase();
  // Listeners and regions point into this node; the enclosing stage must not keep it.
  LeaveEnclosing();
  EndRegions();
  m_registry.Clear();
}

std::unique_ptr<CNodeBase> CSubStageNode::Clone() const { return std::make_unique<CSubStageNode>(*this); }

// -- Node ------------------------------------------------------------------------

void CSubStageNode::Start() {
  CNode::Start();
  m_registry.SetOwner(this, this);
  m_ready.SetOwner(this);
  SetRunning(true);
  // The owners and the place in the enclosing listener list are set before Restart, so the page
  // finds them ready. With an empty path nothing is started, and Load can supply a script later.
  JoinEnclosing();
  if (!m_scriptPath.GetRawPath().empty()) Restart(PageOrMain(m_page));
}

void CSubStageNode::ClearScript() {
  // The waiter goes first, while the thread, the locals and the enclosing stage it may still use
  // are in place.
  EndWaiter();
  DropStageAction(m_stageAlphaAction, *this);
  DropStageAction(m_textAlphaAction, *this);
  m_holdAction.reset();
  m_ready.Clear();
  GetThread().Reset();
  GetScopeStack().Clear();
  LeaveEnclosing();
}

// Regions and loaded classes survive a Stop; only Finalize, Load and the destructor clear them.
void CSubStageNode::Stop() {
  ClearScript();
  CNode::Stop();
}

void CSubStageNode::Finalize() {
  // The script is cleared before the registry, because the thread runs code that belongs to the
  // registry's classes.
  ClearScript();
  EndRegions();
  m_registry.Clear();
  CNode::Finalize();
}

void CSubStageNode::ProcessReady() {
  CNode::ProcessReady();
  m_ready.Step();
}

void CSubStageNode::Update(uint32_t elapsed) {
  // The tempo moves first, so GetTempo and TempoTime below work with this update's value. The two
  // alpha actions get the plain elapsed time and are not slowed by the tempo.
  AdvanceTempoAction(elapsed);
  AdvanceStageAction(m_stageAlphaAction, *this, elapsed);
  AdvanceStageAction(m_textAlphaAction, *this, elapsed);
  // A tempo of 0 freezes the hold even when it counts plain time.
  if (GetTempo() != 0.0 && m_holdAction) {
    m_holdAction->Update(*this, m_holdTempoScaled ? TempoTime(elapsed) : elapsed);
    // An ended hold is deleted before UpdateScript, so a script that it released can go on in this
    // same update.
    if (!m_holdAction->IsRunning()) m_holdAction.reset();
  }
  UpdateScript(TempoTime(elapsed));
}

void CSubStageNode::OnCommand(const CCommandValue& command) {
  if (command.GetName() == "ControlLock") SetControlLock(true);
  if (command.GetName() == "ControlRelease") SetControlLock(false);
}

void CSubStageNode::AttachAction(const CAction& action) {
  // Kind 15 is kept by the stage itself, outside the actions of the node; other kinds take the
  // usual route.
  if (action.GetKind() == kKindStageAction) {
    AttachStageAction(action);
  } else {
    CNode::AttachAction(action);
  }
}

void CSubStageNode::Suspend() {
  RestartFrameClock();
  // A suspended stage gets no window messages; Resume joins again before it wakes the node.
  LeaveEnclosing();
  CNode::Suspend();
}

void CSubStageNode::Resume() {
  JoinEnclosing();
  CNode::Resume();
}

bool CSubStageNode::IsBusy(int type) const {
  return CNode::IsBusy(type) || IsScriptBusy(type);
}

uint32_t CSubStageNode::GetRestTime(int type) const {
  // How long a script will still run cannot be worked out ahead, so for type 1 an unfinished
  // thread counts as endless.
  if (type == 1 && !GetThread().IsFinished()) return kEndlessRestTime;
  return CNode::GetRestTime(type);
}

// The function is const, yet children need a stage they can change, hence the cast.
CScriptObject* CSubStageNode::GetStageForChildren() const { return const_cast<CSubStageNode*>(this); }

void CSubStageNode::OnStageDetach() {
  // Leaving comes before the base class detaches, while Enclosing can still lead to the stage that
  // holds the listener.
  LeaveEnclosing();
  CNode::OnStageDetach();
}

void CSubStageNode::JoinEnclosing() {
  CScriptObject* enclosing = Enclosing();
  // The flag makes repeated joins harmless: Start and Resume may both call this, and the list is
  // added once.
  if (m_listening || !enclosing) return;
  // The priority is read at this moment. A SetListenerPriority made while joined takes effect at
  // the next join, for instance after Suspend and Resume.
  enclosing->AddMessageListener(&m_listeners, m_listenerPriority);
  m_listening = true;
}

void CSubStageNode::LeaveEnclosing() {
  CScriptObject* enclosing = Enclosing();
  if (!m_listening) return;
  if (enclosing) enclosing->RemoveMessageListener(&m_listeners);
  // The flag is cleared even when the enclosing stage is already gone, so that a later join is not
  // refused.
  m_listening = false;
}

// -- Own operations ------------------------------------------------------------------

void CSubStageNode::Restart(const CCommandValue& command) {
  ResetForRun();
  RunCommandAt(m_scriptPath, command);
  // The earlier run may have been halted by a wait or a hold; this lifts the halt for the new one.
  SetRunning(true);
}

void CSubStageNode::Load(const CFilePath& scriptPath, const CCommandValue& page, bool clear) {
  m_scriptPath = scriptPath;
  m_page = PageOrMain(page);
  if (clear) RemoveAllChildren();
  EndRegions();
  m_ready.Clear();
  ResetForRun();
  // The old classes go only after ResetForRun has let go of the run that used them, and before the
  // new script is looked up.
  m_registry.Clear();
  RunCommandAt(m_scriptPath, m_page);
  SetRunning(true);
}

void CSubStageNode::SetStageAlpha(double alpha) {
  // An unchanged opacity causes no redraw.
  if (alpha == m_layers[0].GetOpacity()) return;
  m_layers[0].SetOpacity(alpha);
  Invalidate();
}

// With no hold at all, both this and IsHoldRunning answer false, so one is not the opposite of the
// other.
bool CSubStageNode::IsHoldFinished() const { return m_holdAction && !m_holdAction->IsRunning(); }

bool CSubStageNode::IsHoldRunning() const { return m_holdAction && m_holdAction->IsRunning(); }

void CSubStageNode::EndHold() { DropStageAction(m_holdAction, *this); }

void CSubStageNode::CancelHold() {
  if (!m_holdAction) return;
  m_holdAction.reset();
  // What the hold does when its time is over: the script goes on.
  SetRunning(true);
}

bool CSubStageNode::EndPendingWait() {
  CBlockingInstruction* waiter = GetWaiter();
  // Other kinds of wait stay in place, and having no waiter at all also gives false.
  if (!waiter || waiter->GetTypeId() != kTypeWaitKey) return false;
  EndWaiter();
  return true;
}

CDrawTransform CSubStageNode::GetLayerTransform(const CNodeBase& child) const {
  return m_layers[child.GetZ() < 0 ? 1 : 0].GetDrawTransform();
}

// The result refers to scratch, which the caller must keep alive while using it. The children's
// transform is copied first and stays unchanged, so it can serve the next child too.
const CDrawTransform& CSubStageNode::ChildLayerTransform(const CDrawTransform& children, const CNodeBase& child,
                                                         CDrawTransform& scratch) const {
  scratch = children;
  scratch.Combine(GetLayerTransform(child));
  return scratch;
}

void CSubStageNode::AttachStageAction(const CAction& action) {
  switch (action.GetTypeId()) {
    case kTypeStageAlphaAction:
    case kTypeTextAlphaAction: {
      std::unique_ptr<CAction>& place =
          action.GetTypeId() == kTypeStageAlphaAction ? m_stageAlphaAction : m_textAlphaAction;
      // The action being replaced is detached before the new one starts, so the two never act on
      // the stage together.
      DropStageAction(place, *this);
      place = action.Clone();
      place->Start(*this);
      // A step of zero time applies the starting state at once, and drops an action that is
      // already over instead of keeping it until the next Update.
      AdvanceStageAction(place, *this, 0);
      break;
    }
    case kTypeStageHoldAction:
      m_holdAction = action.Clone();
      m_holdAction->Start(*this);
      m_holdAction->Update(*this, 0);
      if (!m_holdAction->IsRunning()) m_holdAction.reset();
      break;
    default:
      break;
  }
}

// -- Script object -------------------------------------------------------------------

void CSubStageNode::RefuseMissingValue() { RaiseScriptInternalError(kLookupCode, kLineEvaluateNoValue); }

bool CSubStageNode::RestartFrameClock() {
  // The slice is left alone while the frame clock is fixed. The answer is false in both cases.
  if (!IsFrameClockFixed()) EndSlice();
  return false;
}

CScriptClass* CSubStageNode::CurrentClass(int missingLine) { return RunningClass(m_registry, kLookupCode, missingLine); }

const CMemberTable* CSubStageNode::GetMemberTable() { return RunningMembers(m_registry); }

// With no enclosing stage to ask, the answer is false.
bool CSubStageNode::CanReady() { return AskEnclosing(&CScriptObject::CanReady, false); }

bool CSubStageNode::IsReadyable() { return AskEnclosing(&CScriptObject::IsReadyable, false); }

void CSubStageNode::OnTextLine(const std::string& id, const std::string& text, const std::string& voicePath,
                               bool bracketed, int sameLabel) {
  if (m_forwardTextHooks) TellEnclosing(&CScriptObject::OnTextLine, id, text, voicePath, bracketed, sameLabel);
}

void CSubStageNode::OnTextPageBegin(CNodeBase* textNode) {
  if (m_forwardTextHooks) TellEnclosing(&CScriptObject::OnTextPageBegin, textNode);
}

void CSubStageNode::OnTextPageEnd(CNodeBase* textNode, const CIntPoint& endPoint, int count) {
  if (m_forwardTextHooks) TellEnclosing(&CScriptObject::OnTextPageEnd, textNode, endPoint, count);
}

void CSubStageNode::OnTextNodeStop(CNodeBase* node) {
  if (m_forwardTextHooks) TellEnclosing(&CScriptObject::OnTextNodeStop, node);
}

// The accept tests are the enclosing stage's; alone, the sub-stage keeps the defaults.
bool CSubStageNode::AcceptsMouseMessage(int message) {
  // The default is called with its class name on purpose: a plain virtual call would come back to
  // this function without end.
  return AskEnclosing(&CScriptObject::AcceptsMouseMessage, CScriptObject::AcceptsMouseMessage(message), message);
}

bool CSubStageNode::AcceptsKey(int key) {
  return AskEnclosing(&CScriptObject::AcceptsKey, CScriptObject::AcceptsKey(key), key);
}

bool CSubStageNode::AcceptsSelectMouseMessage(int message) {
  return AskEnclosing(&CScriptObject::AcceptsSelectMouseMessage, CScriptObject::AcceptsSelectMouseMessage(message),
                      message);
}

bool CSubStageNode::AcceptsSelectKey(int key) {
  return AskEnclosing(&CScriptObject::AcceptsSelectKey, CScriptObject::AcceptsSelectKey(key), key);
}

bool CSubStageNode::AcceptsControlMouseMessage(int message) {
  return AskEnclosing(&CScriptObject::AcceptsControlMouseMessage, CScriptObject::AcceptsControlMouseMessage(message),
                      message);
}

bool CSubStageNode::AcceptsControlKey(int key) {
  return AskEnclosing(&CScriptObject::AcceptsControlKey, CScriptObject::AcceptsControlKey(key), key);
}

// -- Object scope and functions --------------------------------------------------------

CVariable* CSubStageNode::FindVariable(const std::string& name) {
  // The first match wins, so a local hides a struct member of the same name, and a struct member
  // hides one of the class.
  if (CVariable* local = GetScopeStack().FindVariable(name)) return local;
  if (CVariable* member = m_structCall.FindMember(name)) return member;
  if (CScriptClass* current = CurrentClass(kLineVariableClass)) {
    if (CVariable* member = current->GetMembers().GetDeclarations().Find(name)) return member;
  }
  return FindOuterVariable(name);
}

CVariable* CSubStageNode::ResolveVariable(const std::string& name, CVariableSlot& slot) {
  // Inside a struct function the places are the struct's; a name is then reached directly.
  if (m_structCall.IsActive()) return CObjectScope::ResolveVariable(name, slot);
  CScriptClass* current = CurrentClass(kLineVariableClass);
  // When the thread has finished there is no current class; a null table is passed and only the
  // locals are left to search.
  if (CVariable* own = ResolveLocalOrMember(GetScopeStack(), current ? &current->GetMembers().GetDeclarations() : nullptr, name, slot)) {
    return own;
  }
  return CObjectScope::ResolveVariable(name, slot);
}

CVariable* CSubStageNode::GetSlotVariable(const CVariableSlot& slot) {
  CScriptClass* current = CurrentClass(kLineVariableClass);
  // The same slot means different things by context: member depth 0 is the struct's table during a
  // struct function and the class's table otherwise. Reach makes that choice.
  return m_structCall.Reach(GetScopeStack(), current ? &current->GetMembers().GetDeclarations() : nullptr, slot);
}

const CStructDeclaration* CSubStageNode::FindStruct(const std::string& className) {
  CScriptClass* current = CurrentClass(kLineStructClass);
  return current ? current->FindStruct(className) : nullptr;
}

const CScriptMethod* CSubStageNode::FindOwnFunction(const std::string& name, FunctionQuery query) {
  if (const CScriptMethod* sibling = m_structCall.FindFunction(name)) return sibling;
  // The query only picks the line for an error report; it has no effect on which function is
  // found.
  const int missingLine = query == FunctionQuery::kCallType ? kLineCallTypeClass
                          : query == FunctionQuery::kCall   ? kLineCallClass
                                                            : kLineHasFunctionClass;
  CScriptClass* current = CurrentClass(missingLine);
  return current ? current->GetMembers().FindFunction(name) : nullptr;
}

void CSubStageNode::CallFunction(CVariant& result, const CFunctionCall& call) {
  // FindOwnFunction would find a sibling too, but the two cases need different calls: RunSibling
  // keeps the struct's members in sight, while RunOutside hides them.
  if (const CScriptMethod* sibling = m_structCall.FindFunction(call.name)) {
    m_structCall.RunSibling(result, *this, *sibling, call.arguments);
    return;
  }
  // No sibling answered: the function found is the running class's own.
  if (const CScriptMethod* function = FindOwnFunction(call.name, FunctionQuery::kCall)) {
    m_structCall.RunOutside(result, *this, *function, call.arguments);
    return;
  }
  CallBuiltinOrEnclosing(result, call);
}

bool CSubStageNode::CallResolved(CVariant& result, const CResolvedFunction& function, const CFunctionCall& call) {
  return m_structCall.CallResolved(result, *this, GetMemberTable(), function, call.arguments);
}

void CSubStageNode::CallStructFunction(CVariant& result, CVariableTable& members, const std::string& structName,
                                       const CFunctionCall& call) {
  // The struct's name is looked up in the class the current frame runs, so that class must know
  // the struct.
  const CScriptClass* current = CurrentClass(kLineStructClass);
  const CStructDefinition* definition = current ? current->FindStruct(structName) : nullptr;
  // The code below relies on the raise not returning: definition and function are used without a
  // further test.
  if (!definition) RaiseScriptInternalError(kLookupCode, kLineMissingStruct);
  const CScriptMethod* function = definition->FindFunction(call.name);
  if (!function) RaiseScriptInternalError(kLookupCode, kLineMissingStructFunction);
  m_structCall.Run(result, *this, *definition, *function, members, call);
}

// -- Running ---------------------------------------------------------------------------

const CScriptMethod& CSubStageNode::FindMethod(const CFilePath& scriptPath, const std::string& name) {
  const CScriptClass* scriptClass = m_registry.GetClass(scriptPath);
  if (!scriptClass) RaiseScriptInternalError(kStageCode, kLineBindNoClass);
  const CScriptMethod* method = scriptClass->GetMembers().GetMethod(name);
  if (!method) {
    // The missing name is noted with the class first, because the raise leaves this function.
    scriptClass->NoteMissingStart(scriptPath, name);
    RaiseScriptInternalError(kStageCode, kLineBindNoMethod);
  }
  return *method;
}

void CSubStageNode::ReportEndlessLoop() { ShowInfiniteLoopError(kStageCode, kLineUpdateLoop, 0); }

void CSubStageNode::RefuseStrayRegionEnd() { RaiseScriptInternalError(kRegionCode, kLineStrayRegionEnd); }

}  // namespace kvq
