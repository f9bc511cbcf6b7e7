/*
 * Drives one object's script through a frame. UpdateScript alternates between spending time on the
 * nodes, the waiter and the innermost region and running one entry fetched from the thread.
 * Execute sorts entries by target, type id and kind: statements act on this object, control flow
 * moves the thread, and a blocking instruction becomes the pending waiter. The loop goes on while
 * m_running and m_inSlice both hold, so a waiter or statement halts it by clearing one of them.
 * Waiters and regions are clones owned here, moved out of their member before End is called.
 */
#include "script/runtime/script_runner.h"

#include <algorithm>
#include <optional>

#include "foundation/error_box.h"
#include "foundation/error_detail.h"
#include "script/compiler/class_registry.h"
#include "script/compiler/code_entry.h"
#include "script/compiler/script_class.h"
#include "script/compiler/script_method.h"
#include "script/runtime/control_instructions.h"
#include "script/runtime/frame_timing.h"
#include "script/runtime/ready_runner.h"
#include "script/runtime/skippable_region.h"
#include "script/values/command_value.h"
#include "script/values/scope_stack.h"
#include "script/values/script_errors.h"

namespace kvq {

namespace {

constexpr int kScriptRunnerFile = 20514;
// Fixed report lines of this file.
constexpr int kLineEndMarker = 1;
constexpr int kLineWrongKind = 2;
constexpr int kLineLoop = 3;

// The kind or type id an instruction reports is checked against its real class, so a mismatch
// raises the internal error instead of a bad cast.
template <typename Wanted>
Wanted& As(CInstruction& instruction) {
  auto* wanted = dynamic_cast<Wanted*>(&instruction);
  if (!wanted) RaiseScriptInternalError(kScriptRunnerFile, kLineWrongKind);
  return *wanted;
}

// Waits for input that a skip makes pointless.
bool IsInputWait(const CBlockingInstruction& waiter) {
  return waiter.GetTypeId() == kTypeWaitKey || waiter.GetTypeId() == kTypeSelect;
}

}  // namespace

CScriptRunner::~CScriptRunner() = default;

void CScriptRunner::UpdateScript(uint32_t elapsed) {
  // A fatal box thrown out of a statement leaves the object outside its loop again.
  struct UpdatingMark {
    bool& flag;
    // The earlier value is put back, not plain false, so a nested update leaves the outer one
    // marked as updating.
    bool previous;
    ~UpdatingMark() { flag = previous; }
  } mark{m_updating, m_updating};
  m_updating = true;
  m_inSlice = true;
  uint32_t left = elapsed;
  uint32_t passes = 0;
  while (IsRunnable()) {
    if (CReadyRunner* ready = GetReadyRunner(); ready && ready->IsActive()) {
      const uint32_t used = ready->Advance(left);
      // The runner must not report more time than it was given: left is unsigned and would wrap to
      // a huge value.
      left -= used;
      AdvanceTime(used);
      if (ready->IsActive() && left == 0) break;
      continue;
    }
    // A wait splits the frame at its exact end. With a wait of 10 and 16 left, the nodes get 10,
    // the next entry runs, and 6 remain for what follows. With a wait of 40 the slice is 16, and
    // 24 stay for later updates.
    const uint32_t slice = std::min(static_cast<uint32_t>(m_thread.GetWait()), left);
    m_thread.SubtractWait(static_cast<int32_t>(slice));
    left -= slice;
    AdvanceTime(slice);
    // The nodes, the waiter or the region may have stopped the object during the slice, and then
    // no further entry may run.
    if (!IsRunnable()) break;
    if (const CCodeEntry* entry = FetchAfterLastEntry()) {
      ExecuteEntry(*entry);
    } else if (m_thread.IsFinished() || left == 0) {
      break;
    }
    if (++passes >= kPassesBeforeLoopWarning) {
      ReportEndlessLoop();
      // Counting starts again, so a loop that still does not end shows the box after each further
      // run of passes.
      passes = 0;
    }
  }
  // Time the script did not use still reaches the nodes, for example all of it while a waiter
  // holds the object. An ended slice drops the rest instead.
  if (m_inSlice) AdvanceTime(left);
}

void CScriptRunner::ReportEndlessLoop() { ShowInfiniteLoopError(kScriptRunnerFile, kLineLoop, 0); }

void CScriptRunner::RefuseStrayRegionEnd() { RaiseScriptInternalError(kScriptRunnerFile, kLineEndMarker); }

void CScriptRunner::AdvanceTime(uint32_t elapsed) {
  if (elapsed > 0) AdvanceNodes(elapsed);
  // The waiter is updated for a slice of 0 too, so a menu can change state without time passing.
  // Its Update may end it, which is why m_waiter is tested again below.
  if (m_waiter) m_waiter->Update(elapsed);
  if (m_regions.empty()) return;
  CSkippableRegion& region = *m_regions.back();
  const bool wasDone = region.IsDone();
  region.Update(elapsed);
  // A skip also ends a key wait or menu of the body: the region takes their clicks and keys.
  if (!wasDone && region.IsDone() && m_waiter && IsInputWait(*m_waiter)) EndWaiter();
}

const CCodeEntry* CScriptRunner::FetchAfterLastEntry() {
  // A fetch that fails (a shift to a page the file lacks) is named by the line that led there.
  std::optional<CErrorPlaceScope> place;
  if (m_lastPlace) place.emplace(*m_lastPlace);
  return FetchNextEntry();
}

void CScriptRunner::ExecuteEntry(const CCodeEntry& entry) {
  // Held here: the statement may end the script that owns the entry.
  const std::shared_ptr<const IErrorPlace> source = entry.GetSourcePlace();
  m_lastPlace = source;
  std::optional<CErrorPlaceScope> place;
  if (source) place.emplace(*source);
  Execute(entry.GetTarget(), entry.GetInstruction());
}

void CScriptRunner::Execute(const std::string& target, CInstruction& instruction) {
  if (!target.empty()) {
    ExecuteOnNodes(target, instruction);
    return;
  }
  // Regions are picked out by type id before the switch on kinds, because they go on the region
  // stack and not into the single waiter slot.
  if (instruction.GetTypeId() == kTypeSkippableRegion) {
    OpenRegion(As<CSkippableRegion>(instruction));
    return;
  }
  if (instruction.GetTypeId() == kTypeSkippableEnd) {
    CloseRegion();
    return;
  }
  switch (instruction.GetKind()) {
    case kKindStatement: As<CStatementInstruction>(instruction).Execute(*this); break;
    case kKindControlFlow: As<CControlInstruction>(instruction).Execute(m_thread); break;
    case kKindBlocking: BeginWaiter(As<CBlockingInstruction>(instruction)); break;
    default: ExecuteOnNodes(target, instruction); break;
  }
}

void CScriptRunner::BeginWaiter(const CBlockingInstruction& instruction) {
  // The old waiter ends before the new one begins: a menu's End sets the object running again,
  // which would undo the stop made by the new Begin.
  EndWaiter();
  // A clone carries the state of this run, so the compiled entry stays unchanged and can begin
  // again in a loop.
  m_waiter.reset(instruction.CloneBlocking());
  // Begin may end the new waiter at once, which deletes it.
  m_waiter->Begin(*this);
}

void CScriptRunner::EndWaiter() {
  if (!m_waiter) return;
  // The waiter may be the caller: it does nothing after this call.
  std::unique_ptr<CBlockingInstruction> ending = std::move(m_waiter);
  // m_waiter is already empty here, so an EndWaiter called from within End returns at once.
  ending->End();
}

void CScriptRunner::OpenRegion(const CSkippableRegion& region) {
  // The outer region stops listening while the inner one is open; CloseRegion adds it back.
  if (!m_regions.empty()) RemoveMessageListener(m_regions.back().get());
  m_regions.emplace_back(static_cast<CSkippableRegion*>(region.CloneBlocking()));
  m_regions.back()->Begin(*this);
}

void CScriptRunner::CloseRegion() {
  // This call must not return, overrides included: the next line takes the last element of the
  // list.
  if (m_regions.empty()) RefuseStrayRegionEnd();
  std::unique_ptr<CSkippableRegion> closing = std::move(m_regions.back());
  m_regions.pop_back();
  closing->End();
  if (!m_regions.empty()) AddMessageListener(m_regions.back().get(), 0);
}

void CScriptRunner::EndRegions() {
  // Unlike in CloseRegion, no outer region is made a listener again, since it ends in the next
  // round.
  while (!m_regions.empty()) {
    std::unique_ptr<CSkippableRegion> closing = std::move(m_regions.back());
    m_regions.pop_back();
    closing->End();
  }
}

void CScriptRunner::RunCommand(const CCommandValue& command) {
  // During a running method the name is looked up in that method's script, which may be another
  // file than the object's own.
  CallMethod(m_thread.HasFrame() ? m_thread.GetCurrentPath() : GetOwnScriptPath(), command);
}

void CScriptRunner::RunCommandAt(const CFilePath& scriptPath, const CCommandValue& command) {
  CallMethod(scriptPath, command);
}

void CScriptRunner::CallMethod(const CFilePath& scriptPath, const CCommandValue& command) {
  const CScriptMethod& method = FindMethod(scriptPath, command.GetName());
  method.BindArguments(*this, command);
  // The push comes last, so a lookup that throws leaves the thread where it was. The method's
  // entries run later, in the update loop.
  m_thread.Call(scriptPath, command.GetName());
}

void CScriptRunner::StopThread() {
  // A waiter left pending would hold the object when its script starts again.
  EndWaiter();
  m_thread.Reset();
  GetScopeStack().Clear();
  // Cleared after EndWaiter, because a waiter's End may set the object running again.
  m_running = false;
  m_inSlice = false;
}

bool CScriptRunner::RestartFrameClock() {
  // With a fixed clock the slice goes on and the answer is false; otherwise the time left in this
  // update is dropped.
  if (IsFrameClockFixed()) return false;
  EndSlice();
  return true;
}

bool CScriptRunner::IsFrameClockFixed() { return IsTimeCritical(); }

void CScriptRunner::SetRunning(bool running) {
  // A pending wait is dropped on a stop as well as on a start, so a resumed script goes straight
  // to its next entry.
  m_thread.ClearWait();
  m_running = running;
}

void CScriptRunner::OnActionFinished(int group) {
  if (m_waiter) m_waiter->OnActionEnded(group);
}

void CScriptRunner::PassToWaiter(const CVariant& value) {
  if (m_waiter) m_waiter->TakeValue(value);
}

CScriptClass* CScriptRunner::RunningClass(CClassRegistry& registry, int fileCode, int missingLine) {
  if (m_thread.IsFinished() || !m_thread.HasFrame()) return nullptr;
  CScriptClass* current = registry.Find(m_thread.GetCurrentPath());
  if (!current) RaiseScriptInternalError(fileCode, missingLine);
  return current;
}

const CMemberTable* CScriptRunner::RunningMembers(CClassRegistry& registry) {
  if (m_thread.IsFinished() || !m_thread.HasFrame()) return nullptr;
  const CScriptClass* current = registry.Find(m_thread.GetCurrentPath());
  return current ? &current->GetMembers() : nullptr;
}

}  // namespace kvq
