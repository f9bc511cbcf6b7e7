/*
 * Runs a script-driven 800 x 600 screen: a tree of nodes under m_root, the thread that executes
 * the script, and the redraw of what changed. OnStart links the root, registry and navigator to
 * the screen before it runs the start command. PreUpdate handles ready work, Update refreshes the
 * mouse position and runs the script, and UpdateObjects advances sounds and nodes. Present
 * collects the changed rectangles in m_rects, which AfterPresent copies to the display. Clear
 * takes these parts down again, beginning with the script's waiter and regions.
 */
#include "engine/screen.h"

#include <utility>

#include "engine/frame_time.h"
#include "engine/screen_stack.h"
#include "engine/system_config.h"
#include "engine/system_functions.h"
#include "foundation/application.h"
#include "foundation/error_box.h"
#include "foundation/error_detail.h"
#include "graphics/direct_draw_display.h"
#include "graphics/draw_transform.h"
#include "graphics/image32.h"
#include "scene/cursor_visibility.h"
#include "script/compiler/member_table.h"
#include "script/compiler/script_class.h"
#include "script/runtime/node_action_instruction.h"
#include "script/values/command_value.h"
#include "script/values/script_errors.h"

namespace kvq {

namespace {

// These numbers go out with kScreenFileCode in error reports; FindMethod uses different ones for a
// missing class and a missing method.
constexpr int kLineUpdateLoop = 1486;
constexpr int kLineStrayRegionEnd = 978;
constexpr int kLineBindNoClass = 1691;
constexpr int kLineBindNoMethod = 1694;

// Actions and effects go to the root when no target names other nodes.
bool IsNodeActionKind(int32_t kind) { return kind == 2 || kind == 4 || kind == 5 || kind == 6; }

std::unique_ptr<CColorNode> MakeRoot() {
  return std::make_unique<CColorNode>(0, 0, 0, CScreen::kWidth, CScreen::kHeight, 0xFFFFFFFFu, kBlendNormal);
}

}  // namespace

CScreen::CScreen(const CFilePath& scriptPath, const std::string& startCommand)
    : m_root(MakeRoot()), m_scriptPath(scriptPath), m_startCommand(startCommand) {}

// Only the path and the start command are copied; the tree, thread and variables begin afresh, so
// a clone must be started like a new screen.
CScreen::CScreen(const CScreen& other) : CScreen(other.m_scriptPath, other.m_startCommand) {}

CScreen::~CScreen() {
  // Regions listen on the screen and the classes compiled against it; both go first.
  EndRegions();
  m_registry.Clear();
  // Nodes deleted with the tree tell the screen nothing any more.
  m_root->SetStage(nullptr);
  m_root->SetOwnerScreen(nullptr);
}

CScreenBase* CScreen::Clone() const { return new CScreen(*this); }

int CScreen::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The position is stored before the dispatch so that listeners handling the move read the new
  // one.
  if (message == WM_MOUSEMOVE) StoreMousePosition();
  return Dispatch(window, message, wParam, lParam);
}

void CScreen::Start(CScreenStack& stack) { OnStart(stack); }

void CScreen::OnStart(CScreenStack& stack) {
  RegisterSystemFunctions();
  CScreenBase::Start(stack);
  m_ready.SetOwner(this);
  m_registry.SetOwner(this, this);
  m_navigator.Attach(*this);
  m_root->SetScriptVersion(GetScriptVersion());
  // The root gets its stage before it starts, because a node's Start may need it, as CMovieNode's
  // does to listen for messages.
  m_root->SetStage(this);
  m_root->SetOwnerScreen(this);
  m_root->Start();
  m_root->Show();
  m_started = true;
  m_positionMarked = false;
  SetRunning(true);
  stack.GetFrameTime().SetScreenChanged();
  StoreMousePosition();
  m_grid.Setup(kGridColumns, kGridRows, kWidth, kHeight);
  // This comes last because RunScript already executes script code through Update(0), which may
  // use the tree, the mouse position and whatever else is set up above.
  if (!m_scriptPath.GetRawPath().empty()) RunScript(m_scriptPath, CCommandValue(m_startCommand));
}

void CScreen::RunScript(const CFilePath& path, const CCommandValue& command) {
  // A waiter of the old script would otherwise hand its rest time or its wake-up to the new one.
  EndWaiter();
  GetThread().Reset();
  m_scopes.Clear();
  if (!command.GetName().empty()) RunCommandAt(path, command);
  SetRunning(true);
  Update(0);
}

void CScreen::StoreMousePosition() {
  // The cached hit name belongs to the old position and is dropped even when there is no
  // application to ask for a new one.
  m_hitName.clear();
  CApplication* application = GetCurrentApplication();
  if (application == nullptr) return;
  const CIntPoint point = GetCursorPosition(application->GetMainWindow());
  m_mouseX = point.x;
  m_mouseY = point.y;
}

void CScreen::Clear() {
  EndWaiter();
  EndRegions();
  m_root->Finalize();
  m_registry.Clear();
  GetThread().Reset();
  m_scopes.Clear();
  m_ready.Clear();
  m_navigator.Detach(*this);
  m_groups.Clear();
  // The guard allows clearing a screen that is on no stack.
  if (IsAttached()) Detach();
}

void CScreen::PreUpdate() {
  m_root->ProcessReady();
  m_ready.Step();
}

void CScreen::Update(uint32_t ms) {
  // Refreshing here as well as on mouse moves also drops the cached hit name, since nodes can move
  // under a still cursor.
  StoreMousePosition();
  UpdateScript(ms);
}

CSoundChannelStatus* CScreen::GetSoundChannels() {
  return GetOwner() != nullptr ? &GetOwner()->GetSoundChannels() : nullptr;
}

void CScreen::UpdateObjects(uint32_t ms) {
  if (GetOwner() != nullptr) GetOwner()->GetSoundChannels().Update(ms);
  m_root->Update(ms);
}

void CScreen::UpdateTransform(const CDrawTransform& transform) { m_root->UpdateTransform(transform); }

void CScreen::Present(CImage32& picture, const CDrawTransform& /*transform*/, const CIntRect& rect) {
  const CDrawTransform identity;
  if (!m_grid.IsClean()) m_grid.Reset();
  m_root->FillDirtyGrid(m_grid, identity, &rect);
  m_rects.clear();
  if (!m_grid.IsClean()) {
    m_grid.MergeRects();
    for (int i = 0; i < m_grid.GetRectCount(); ++i) {
      CIntRect merged;
      m_grid.GetRect(i, merged);
      if (!merged.IsEmpty()) m_rects.push_back(merged);
    }
    // AssignRedrawRects gets a copy, so m_rects stays as AfterPresent and GetPresentedRects need
    // it, whatever happens to the argument.
    std::vector<CIntRect> assigned = m_rects;
    m_root->AssignRedrawRects(identity, assigned, nullptr);
    m_root->DrawRedrawRects(picture, identity);
    m_root->ClearRedrawRects();
  }
  m_root->CommitDirtyRects();
}

void CScreen::AfterPresent(CDirectDrawDisplay* display) {
  // Waiting for the vertical blank has no counterpart here: the toolkit paces its own output.
  if (display == nullptr) return;
  for (const CIntRect& rect : m_rects) display->Present(&rect);
}

void CScreen::Suspend() {
  CScreenBase::Suspend();
  m_root->Suspend();
  RestartFrameClock();
}

void CScreen::Resume() {
  CScreenBase::Resume();
  m_root->Resume();
  StoreMousePosition();
}

void CScreen::Invalidate() { m_root->Invalidate(); }

void CScreen::AddObject(const std::string& path, std::unique_ptr<CNodeBase> node) {
  // The reference is taken before the move empties the pointer; it stays usable because the node
  // itself does not move.
  CNodeBase& added = *node;
  m_root->AddChild(path, std::move(node));
  added.Start();
  added.Show();
}

void CScreen::RemoveObjects(const std::string& path) { m_root->RemoveByPath(path); }

int CScreen::PushScreen(std::unique_ptr<CScreenBase> screen) {
  // The focus is saved before the new screen goes on the stack, for OnChildResult to restore. The
  // screen must be on a stack here, whereas Close also accepts having no owner.
  m_navigator.SaveFocus();
  return GetOwner()->Push(std::move(screen));
}

int CScreen::ReplaceScreen(std::unique_ptr<CScreenBase> screen) {
  m_navigator.SaveFocus();
  return GetOwner()->Replace(std::move(screen));
}

void CScreen::OnChildResult(CScreenBase& child, const std::string& /*result*/) {
  if (child.HasRootNode()) m_navigator.RestoreFocus();
}

int CScreen::Close(const std::string& result) {
  if (GetOwner() == nullptr) return -1;
  return GetOwner()->Pop(result);
}

void CScreen::GetMousePosition(int& x, int& y) const {
  x = m_mouseX;
  y = m_mouseY;
}

std::string CScreen::GetHitNameAtMouse() {
  // A found name is kept until StoreMousePosition clears it; a miss leaves the name empty, so the
  // next call searches again.
  if (m_hitName.empty()) {
    std::string path;
    if (m_root->HitTestPath(m_mouseX, m_mouseY, CDrawTransform(), false, path)) m_hitName = path;
  }
  return m_hitName;
}

std::unique_ptr<CImage32> CScreen::TakeSnapshot() {
  auto picture = std::make_unique<CImage32>();
  picture->Create(kWidth, kHeight);
  m_root->Draw(*picture, CDrawTransform(), nullptr);
  return picture;
}

CScreenStackControl* CScreen::GetScreenStack() { return GetOwner(); }

bool CScreen::RestartFrameClock() {
  if (!CScriptRunner::RestartFrameClock()) return false;
  // The stack's frame time hears of the restart only when the runner accepted it; without a stack
  // the restart still counts as done.
  if (CScreenStack* owner = GetOwner()) owner->GetFrameTime().SetScreenChanged();
  return true;
}

bool CScreen::IsReadyable() { return GetSystemConfig().IsReadyable(); }

bool CScreen::IsFrameClockFixed() {
  CScreenStack* owner = GetOwner();
  if (owner != nullptr && owner->GetFrameTime().IsSoundSynced()) return true;
  return CScriptRunner::IsFrameClockFixed();
}

void CScreen::SetPositionMark(const CScriptPositionMark& mark) {
  m_positionMark = mark;
  m_positionMarked = true;
}

// The screen holds a single mark, so a clear removes it whichever mark is passed.
void CScreen::ClearPositionMark(const CScriptPositionMark& /*mark*/) { m_positionMarked = false; }

bool CScreen::GetPositionMark(CScriptPositionMark& mark) const {
  if (m_positionMarked) mark = m_positionMark;
  return m_positionMarked;
}

// -- Running ---------------------------------------------------------------------------

const CScriptMethod& CScreen::FindMethod(const CFilePath& scriptPath, const std::string& name) {
  const CScriptClass* scriptClass = m_registry.GetClass(scriptPath);
  if (!scriptClass) RaiseScriptInternalError(kScreenFileCode, kLineBindNoClass);
  const CScriptMethod* method = scriptClass->GetMembers().GetMethod(name);
  if (!method) {
    // The class notes the missing name first, because the raise that follows must not return: the
    // dereference below relies on that.
    scriptClass->NoteMissingStart(scriptPath, name);
    RaiseScriptInternalError(kScreenFileCode, kLineBindNoMethod);
  }
  return *method;
}

void CScreen::ReportEndlessLoop() { ShowInfiniteLoopError(kScreenFileCode, kLineUpdateLoop, 0); }

void CScreen::RefuseStrayRegionEnd() { RaiseScriptInternalError(kScreenFileCode, kLineStrayRegionEnd); }

void CScreen::ExecuteOnNodes(const std::string& target, CInstruction& instruction) {
  if (!target.empty()) {
    m_root->VisitByPath(target, [&instruction](CNodeBase& node) {
      DeliverToNode(node, instruction);
      return false;
    });
    return;
  }
  // Without a target only the kinds in IsNodeActionKind reach the root; other instructions are
  // dropped, as is one that carries no action.
  if (!IsNodeActionKind(instruction.GetKind())) return;
  if (const CAction* action = CarriedAction(instruction)) m_root->AttachAction(*action);
}

}  // namespace kvq
